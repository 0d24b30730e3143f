/*
 * Tests the two extended-data fix-ups, first on small documents built by hand and then on the
 * example drawings. Each hatch case starts from a GradientDrawing that qualifies for a gradient
 * and makes one change to it. The test then checks that the hatch either keeps its gradient fields
 * or gains the expected name and two colours. The MTEXT cases build each entity with mtext_with
 * and compare its background fields. Copy-on-write is checked by holding the shared entity before
 * a pass and comparing pointers after it.
 */
#include "io/dwg/dwg_reader/extended_data_fixups.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "built_drawing.hpp"
#include "entities/hatch.hpp"
#include "entities/mtext.hpp"
#include "fixtures.hpp"

namespace quillmar {
namespace {

// These are the handles of the hatch, its extension dictionary and the record that the
// dictionary's roundtrip entry names; run() stores the two objects under the last two handles.
constexpr Handle kHatch = 0x50;
constexpr Handle kDictionary = 0x60;
constexpr Handle kRecord = 0x61;

// Each helper wraps one value in the matching EedValue alternative, so a case can set values by
// kind; the fix-ups check the kind as well as the number, as the Int32 colour case shows.
EedValue int16(std::int16_t v) { return {EedValue::Int16{v}}; }
EedValue int32(std::int32_t v) { return {EedValue::Int32{v}}; }
EedValue real(double v) { return {EedValue::Real{v}}; }
EedValue text(std::string s) { return {EedValue::String{std::move(s)}}; }

// The bytes of the text are copied as they are, with no terminator added.
std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }
// Builds four little-endian bytes of code followed by two fixed bytes. The cases expect codes 127,
// 131 and 200 to give HEMISPHERICAL, INVCURVED and LINEAR, and a record of only three bytes to
// fall back to LINEAR.
std::vector<std::uint8_t> code_bytes(std::uint32_t code) {
  return {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code >> 16),
          static_cast<std::uint8_t>(code >> 24), 0x20, 0x41};
}

// A solid hatch with gradient colour indices 5 and 5, an extension dictionary whose entry
// "ACAD_XREC_ROUNDTRIP" names an extension record holding `record.record_bytes`.
struct GradientDrawing {
  Document doc;
  Hatch hatch;
  // The object is optional so a case can leave it out of doc.objects; a case may also put an
  // object of the wrong kind here.
  std::optional<Object> dictionary = Dictionary{{{"ACAD_XREC_ROUNDTRIP", kRecord}}};
  std::optional<Object> record;

  // The defaults make a qualifying hatch: a default Hatch is taken as solid and without a
  // gradient, as the cases named "not solid" and "already a gradient" show by changing just those
  // fields.
  GradientDrawing() {
    hatch.get_common_mut().handle = kHatch;
    hatch.get_common_mut().xdictionary_handle = kDictionary;
    hatch.get_common_mut().extended_data = {{"GradientColor1ACI", {int16(5)}}, {"GradientColor2ACI", {int16(5)}}};
    XRecord x;
    // The name is in mixed case and sits between other bytes, yet the first case expects
    // INVSPHERICAL, so the name is searched for in the record and matched without regard to case.
    x.record_bytes = bytes_of("\x07\x01 GradientName inVSpherical\xff");
    record = x;
  }

  EntityCommon& common() { return hatch.get_common_mut(); }
  // std::get needs a Dictionary here, so cases that replace the dictionary with an XRecord never
  // call entries().
  std::vector<DictionaryEntry>& entries() { return std::get<Dictionary>(*dictionary).entries; }
  std::vector<std::uint8_t>& record_bytes() { return std::get<XRecord>(*record).record_bytes; }

  // Looks the hatch up by handle after the pass, because copy-on-write may replace the entity the
  // document stores.
  const Hatch& run() {
    doc.add_entity(make_shared_entity(hatch));
    if (dictionary) doc.objects.emplace(kDictionary, *dictionary);
    if (record) doc.objects.emplace(kRecord, *record);
    apply_hatch_gradient_fixup(doc);
    return doc.find_entity(kHatch)->as<Hatch>();
  }
};

TEST(ExtendedDataFixups, HatchGradients) {
  struct Case {
    const char* name;
    std::function<void(GradientDrawing&)> change;
    std::string gradient;  // empty: the hatch stays as it was
    Color first = Color::index(5);
    Color second = Color::index(5);
  };
  const Case cases[] = {
      {"a record naming INVSPHERICAL in any case", [](GradientDrawing&) {}, "INVSPHERICAL"},
      {"no extension dictionary: stays solid", [](GradientDrawing& d) { d.common().xdictionary_handle.reset(); }, ""},
      {"the dictionary not among the objects", [](GradientDrawing& d) { d.dictionary.reset(); }, ""},
      {"the handle names no dictionary", [](GradientDrawing& d) { d.dictionary = XRecord{}; }, ""},
      {"an empty dictionary", [](GradientDrawing& d) { d.entries().clear(); }, ""},
      {"no roundtrip entry", [](GradientDrawing& d) { d.entries() = {{"ACAD_XREC_OTHER", kRecord}}; }, ""},
      {"a longer roundtrip name counts, the first one wins",
       [](GradientDrawing& d) {
         // Entries are matched in order by prefix, so ACAD_XREC_ROUNDTRIP_2 is taken before the
         // exact name; the exact name's handle 0x70 holds no object.
         d.entries() = {{"X", 0x70}, {"ACAD_XREC_ROUNDTRIP_2", kRecord}, {"ACAD_XREC_ROUNDTRIP", 0x70}};
       },
       "INVSPHERICAL"},
      {"no colour 2", [](GradientDrawing& d) { d.common().extended_data.pop_back(); }, ""},
      {"colour 2 without an Int16", [](GradientDrawing& d) { d.common().extended_data[1].values = {int32(5), text("5")}; },
       ""},
      {"no colour 1", [](GradientDrawing& d) { d.common().extended_data.erase(d.common().extended_data.begin()); }, ""},
      {"names compare exactly",
       [](GradientDrawing& d) { d.common().extended_data[0].application_name = "gradientcolor1aci"; }, ""},
      {"the first Int16, its low byte; index 0 is ByBlock",
       [](GradientDrawing& d) {
         // Only the first Int16 counts, and only its low byte: 0x100 leaves 0, which reads as
         // ByBlock. The Real before it and the Int16 7 after it are passed over.
         d.common().extended_data[0].values = {real(1), int16(0x100), int16(7)};
         d.common().extended_data[1].values = {int16(3)};
       },
       "INVSPHERICAL", Color::by_block(), Color::index(3)},
      {"no name, code 127", [](GradientDrawing& d) { d.record_bytes() = code_bytes(127); }, "HEMISPHERICAL"},
      {"no name, code 131", [](GradientDrawing& d) { d.record_bytes() = code_bytes(131); }, "INVCURVED"},
      {"no name, code 200: LINEAR", [](GradientDrawing& d) { d.record_bytes() = code_bytes(200); }, "LINEAR"},
      {"three bytes: LINEAR", [](GradientDrawing& d) { d.record_bytes() = {127, 0, 0}; }, "LINEAR"},
      {"INVHEMISPHERICAL before HEMISPHERICAL",
       [](GradientDrawing& d) { d.record_bytes() = bytes_of("hemispherical invhemispherical"); }, "INVHEMISPHERICAL"},
      {"a name broken by a control byte is no name",
       [](GradientDrawing& d) { d.record_bytes() = bytes_of("CYL\x01INDER"); }, "LINEAR"},
      {"the entry names nothing", [](GradientDrawing& d) { d.record.reset(); }, "LINEAR"},
      {"the entry names no extension record", [](GradientDrawing& d) { d.record = Dictionary{}; }, "LINEAR"},
      {"already a gradient", [](GradientDrawing& d) { d.hatch.gradient_enabled = true; }, ""},
      {"not solid", [](GradientDrawing& d) { d.hatch.solid_fill = false; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GradientDrawing d;
    c.change(d);
    // A copy is kept before run(), so the cases that expect no change can compare the three
    // gradient fields with it.
    const Hatch before = d.hatch;
    const Hatch& after = d.run();
    if (c.gradient.empty()) {
      EXPECT_EQ(after.gradient_enabled, before.gradient_enabled);
      EXPECT_EQ(after.gradient_colors, before.gradient_colors);
      EXPECT_EQ(after.gradient_name, before.gradient_name);
      continue;
    }
    EXPECT_TRUE(after.gradient_enabled);
    EXPECT_EQ(after.gradient_name, c.gradient);
    // The gradient is single-colour exactly when the two indices are equal: 5 and 5 in most cases,
    // but 0 and 3 in the ByBlock case.
    EXPECT_EQ(after.gradient_single_color, c.first == c.second);
    // The first colour is placed at offset 0.0 and the second at 1.0.
    EXPECT_EQ(after.gradient_colors, (std::vector<HatchGradientColor>{{0.0, c.first}, {1.0, c.second}}));
    EXPECT_TRUE(after.solid_fill);
  }
}

// The previous gradient list is replaced; the hatch's value is copied first, not changed where
// others hold it.
TEST(ExtendedDataFixups, HatchGradientReplacesTheListCopyOnWrite) {
  GradientDrawing d;
  d.hatch.gradient_colors = {{0.5, Color::index(1)}, {0.6, Color::index(2)}, {0.7, Color::index(3)}};
  // Colour 2 becomes 9, so the two colours differ and gradient_single_color must be false.
  d.common().extended_data[1].values = {int16(9)};
  d.doc.add_entity(make_shared_entity(d.hatch));
  d.doc.objects.emplace(kDictionary, *d.dictionary);
  d.doc.objects.emplace(kRecord, *d.record);
  // This second reference keeps the old entity alive. After the pass the document's slot must hold
  // a new entity, while this reference still sees the three old stops.
  const SharedEntity held = d.doc.entities[0];
  apply_hatch_gradient_fixup(d.doc);
  const Hatch& after = d.doc.find_entity(kHatch)->as<Hatch>();
  EXPECT_EQ(after.gradient_colors, (std::vector<HatchGradientColor>{{0.0, Color::index(5)}, {1.0, Color::index(9)}}));
  EXPECT_FALSE(after.gradient_single_color);
  EXPECT_NE(d.doc.entities[0], held);
  EXPECT_EQ(held->as<Hatch>().gradient_colors.size(), 3u);
}

// Handle 0x70 is the one the test later looks up; flags default to 0, which lets a background be
// applied.
MText mtext_with(std::vector<EedRecord> eed, std::uint32_t flags = 0) {
  MText m;
  m.get_common_mut().handle = 0x70;
  m.get_common_mut().extended_data = std::move(eed);
  m.background_flags = flags;
  return m;
}

TEST(ExtendedDataFixups, MTextBackgrounds) {
  const EedValue begin = text("ACAD_MTEXT_BBRT");
  const EedValue end = text("ACAD_MTEXT_BERT");
  struct Case {
    const char* name;
    MText mtext;
    std::uint32_t flags;  // 0: unchanged
    Color color = Color::by_layer();
    double scale = 1.0;
    std::uint32_t transparency = 0;
  };
  // Values after the begin string are read as Int16 key and value pairs. Key 91 with an Int32
  // gives the flags, 64 with an Int32 a colour word (the last one wins), 46 with a Real the scale,
  // and 442 with an Int32 the transparency. A pair whose value has another kind is skipped. The
  // application name "acad" is accepted but "ACADX" is not.
  const Case cases[] = {
      {"flags 1 and an index colour", mtext_with({{"ACAD", {begin, int16(91), int32(1), int16(64), int32(0xC3000003), end}}}), 1,
       Color::index(3)},
      {"without the flags pair: nothing", mtext_with({{"ACAD", {begin, int16(64), int32(0xC3000003), end}}}), 0},
      {"flags already set: never changed", mtext_with({{"ACAD", {begin, int16(91), int32(1), end}}}, 4), 0},
      {"an RGB colour word", mtext_with({{"ACAD", {begin, int16(91), int32(3), int16(64), int32(static_cast<std::int32_t>(0xC2FF8000)), end}}}),
       3, Color::rgb(255, 128, 0)},
      {"ByLayer, ByBlock, index 0", mtext_with({{"ACAD", {begin, int16(64), int32(static_cast<std::int32_t>(0xC1000000)), int16(64),
                                                           int32(static_cast<std::int32_t>(0xC3000000)), int16(91), int32(1), end}}}),
       1, Color::by_block()},
      {"scale and transparency; other keys and data of another kind change nothing",
       mtext_with({{"acad", {text("x"), begin, int16(46), real(2.5), int16(442), int32(7), int16(46), int32(9), int16(10),
                             real(3), int16(91), int32(2), end}}}),
       2, Color::by_layer(), 2.5, 7},
      {"the end string stops the scan", mtext_with({{"ACAD", {begin, int16(91), int32(1), end, int16(91), int32(5)}}}), 1},
      {"values after the end string are not read", mtext_with({{"ACAD", {begin, end, int16(91), int32(5)}}}), 0},
      {"fewer than two values after the begin string", mtext_with({{"ACAD", {int16(91), int32(5), begin, int16(91)}}}), 0},
      {"only the first ACAD record", mtext_with({{"ACAD", {int16(1)}}, {"ACAD", {begin, int16(91), int32(1), end}}}), 0},
      {"another application", mtext_with({{"ACADX", {begin, int16(91), int32(1), end}}}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc;
    doc.add_entity(make_shared_entity(c.mtext));
    apply_mtext_background_fixup(doc);
    const MText& after = doc.find_entity(0x70)->as<MText>();
    // Flags of 0 in a case mean no background is expected, so all three fields must equal those of
    // the MText as built.
    if (c.flags == 0) {
      EXPECT_EQ(after.background_flags, c.mtext.background_flags);
      EXPECT_EQ(after.background_scale, c.mtext.background_scale);
      EXPECT_EQ(after.background_color, c.mtext.background_color);
      continue;
    }
    EXPECT_EQ(after.background_flags, c.flags);
    EXPECT_EQ(after.background_color, c.color);
    EXPECT_EQ(after.background_scale, c.scale);
    EXPECT_EQ(after.background_transparency, c.transparency);
  }
}

// Entities without decoded extended data (all of them until the builder decodes it) pass through.
TEST(ExtendedDataFixups, NothingWithoutDecodedExtendedData) {
  GradientDrawing d;
  // Only the decoded records count: with them cleared, the raw block alone leaves the hatch solid.
  d.hatch.get_common_mut().extended_data.clear();
  d.hatch.get_common_mut().raw_extended_data = {RawEedBlock{0x12, {70, 5, 0}}};
  EXPECT_FALSE(d.run().gradient_enabled);
  Document doc;
  doc.add_entity(make_shared_entity(mtext_with({})));
  const SharedEntity held = doc.entities[0];
  apply_mtext_background_fixup(doc);
  // An MTEXT with no records must keep its shared entity pointer, which shows the pass copies
  // nothing unless it changes something.
  EXPECT_EQ(doc.entities[0], held);  // not even copied
}

// The R13-R2000 example drawings read as before: their hatch keeps its pattern, no MTEXT gets a
// background, and running the fix-ups again copies nothing.
TEST(ExtendedDataFixups, ExampleDrawingsReadUnchanged) {
  REQUIRE_FIXTURES(root);
  for (const char* name : {"example_r13.dwg", "example_r14.dwg", "example_2000.dwg", "v_r14.dwg", "sample_2000.dwg"}) {
    SCOPED_TRACE(name);
    auto built = testing_support::build_drawing(root / "dwg" / "versions" / name);
    ASSERT_TRUE(built.has_value());
    for (const SharedEntity& e : built->document.entities) {
      if (const auto* hatch = e->get_if<Hatch>()) {
        EXPECT_FALSE(hatch->gradient_enabled);
      }
      if (const auto* mtext = e->get_if<MText>()) {
        EXPECT_EQ(mtext->background_flags, 0u);
      }
    }
    // The fingerprint and the entity pointers are taken before the passes run again; if both are
    // equal afterwards, no entity qualified and none was copied.
    const std::string before = testing_support::fingerprint(built->document);
    const std::vector<SharedEntity> held = built->document.entities;
    apply_hatch_gradient_fixup(built->document);
    apply_mtext_background_fixup(built->document);
    EXPECT_EQ(testing_support::fingerprint(built->document), before);
    EXPECT_EQ(built->document.entities, held);
  }
}

}  // namespace
}  // namespace quillmar
