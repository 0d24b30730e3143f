// The coded rows of the object dispatch: what the dispatcher adds to, drops from or converts in
// each reader's result, and every coded kind decoding whole, cut at every length and with
// damaged counts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "decode_records.hpp"
#include "entity_record.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/object_dispatch.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;

constexpr Handle kHandle = 0x50;
constexpr Handle kOwner = 0x0C;
constexpr Handle kReactor = 0x61;
constexpr Handle kXDictionary = 0x70;
// The view handle that setup_for maps to the name "Top"; plot settings write it from R2004.
constexpr Handle kView = 0x6A;

// A record's own fields, with `count` in place of its list counts.
using Writer = std::function<void(BitWriter&, std::int32_t count)>;

// Writes a plot-settings block with the window corners exactly as given; the PLOTSETTINGS row
// orders them per component, while LAYOUT keeps them as written.
void plot_settings_fields(BitWriter& w, Vector2D window_min, Vector2D window_max) {
  const DwgVersion v = w.version();
  w.text("Setup").text("none_device").bs(688).bd(6.35).bd(6.35).bd(6.35).bd(6.35).bd(215.9).bd(279.4);
  w.text("Letter").bd2({0, 0}).bs(1).bs(1).bs(9).bd2(window_min).bd2(window_max);
  // Before R2004 the block holds an empty text where later versions hold the view handle, so the
  // view name decodes as "" there.
  if (v < DwgVersion::AC1018) w.text("");
  w.bd(1).bd(1).text("").bs(40).bd(1).bd2({0, 0});
  if (v >= DwgVersion::AC1018) {
    w.bs(2).bs(3).bs(300).handle(4, kView);
    // From R2007 one more handle, 0, follows the view handle.
    if (v >= DwgVersion::AC1021) w.handle(4, 0);
  }
}

// A layout is a plot-settings block followed by the layout's own fields and handles.
void layout_fields(BitWriter& w, std::int32_t count) {
  plot_settings_fields(w, {10, 5}, {2, 8});
  w.text("Layout1").bl(1).bs(1).bd3({0, 0, 0}).rd(0).rd(0).rd(12).rd(9);
  w.bd3({0, 0, 0}).bd3({1, 0, 0}).bd3({0, 1, 0}).bd(0).bs(0).bd3({0, 0, 0}).bd3({1, 1, 0});
  // From R2004 the count gives how many viewport handles close the record; with the usual 2 these
  // are 0x90 and 0x91.
  if (w.version() >= DwgVersion::AC1018) w.bl(count);
  w.handle(5, 0x1F).handle(4, 0x84).handle(5, 0).handle(5, 0).handle(4, 0x90).handle(4, 0x91);
}

// The usual count 2 stands for the block's true byte count.
void xrecord_fields(BitWriter& w, std::int32_t count) {
  const std::vector<std::uint8_t> block = {0x46, 0, 7, 0, 0x54, 1, 0, 0, 0, 0, 0, 0, 0, 0};  // 70: 7, 340
  // The block holds 14 bytes, so the usual count 2 is replaced by that length; any other count is
  // written as given, to damage the length.
  w.bl(count == 2 ? static_cast<std::int32_t>(block.size()) : count).raw_bytes(block);
  // The cloning flag exists only from R2000.
  if (w.version() >= DwgVersion::AC1015) w.bs(7);
  w.handle(5, 0x99);
}

// The count is ignored; no list of this record takes it.
void mleader_style_fields(BitWriter& w, std::int32_t) {
  const DwgVersion v = w.version();
  if (v >= DwgVersion::AC1024) w.bs(2);
  // Handle 0x14 is the one setup_for names "Dashed" as a linetype.
  w.bs(2).bs(1).bs(0).bl(2).bd(0).bd(0).bs(1).cmc(Color::by_block()).handle(5, 0x14).bl(-2);
  w.b(true).bd(2.0).b(true).bd(0.36).text("Standard").handle(5, 0).bd(4.0).text("").handle(5, 0x11);
  w.bs(1).bs(1).bs(1).bs(0).cmc(Color::by_block()).bd(4.0).b(false).b(false).bd(4.0);
  w.handle(5, 0).cmc(Color::by_block()).bd(1).bd(1).bd(1).b(true).bd(0).b(true).bs(0);
  w.bd(1).b(false).b(false).bd(0.125);
  if (v >= DwgVersion::AC1024) w.bs(0).bs(9).bs(9);
  if (v >= DwgVersion::AC1027) w.b(true);
}

void visual_style_fields(BitWriter& w, std::int32_t) {
  w.text("Realistic").bl(2);
  // Before R2010 the style is a fixed run of fields, and the function returns after it.
  if (w.version() < DwgVersion::AC1024) {
    for (int i = 0; i < 3; ++i) w.bl(i);
    w.bd(0.6).bd(30).cmc(Color::index(7)).bl(1).bl(2).bl(3);
    w.cmc(Color::index(5)).cmc(Color::index(7)).bl(4).bd(1).bl(1).cmc(Color::none()).bd(1).bs(1).bs(6).bl(2);
    w.cmc(Color::index(7)).bs(5).rc(0).bs(0).b(false).bs(1).bs(0).bl(0).bl(1).bl(0).bd(0).b(true);
    return;
  }
  w.bs(2).b(false);
  // From R2010 the style is a property list: 28 entries, or 58 from R2013.
  const int properties = w.version() >= DwgVersion::AC1027 ? 58 : 28;
  for (int n = 1; n <= properties; ++n) {
    // The value type follows the property number: colors at the listed numbers, the one text at
    // 55, doubles, booleans, and otherwise a long equal to the number.
    if (n == 7 || n == 10 || n == 11 || n == 16 || n == 21 || n == 42 || n == 45 || n == 52) {
      w.cmc(Color::index(7));
    } else if (n == 55) {
      w.text("strokes_ogs.tif");
    } else if (n == 5 || n == 6 || n == 14 || n == 17 || n == 27 || n == 39 || n == 40 || n == 53 || n >= 57) {
      w.bd(1.0);
    } else if (n == 25 || (n >= 29 && n <= 37) || n == 46 || n == 50 || n == 56) {
      w.b(true);
    } else {
      w.bl(n);
    }
    // Each property value is followed by a short.
    w.bs(1);
  }
}

// Two columns (`count` written as their count), no rows, two field handles, style 0x3A.
void table_content_fields(BitWriter& w, std::int32_t count) {
  // Only two columns follow, whatever the count, so any count other than 2 leaves the record out
  // of step.
  w.text("Table").text("").bl(count);
  for (int i = 0; i < 2; ++i) w.text("A").bl(0).bl(0).bl(1).bs(0).bl(0).bd(2.5);
  // No rows, then `count` as the field-handle count, handles 0x41 and 0x42, and last the table
  // style handle 0x3A.
  w.bl(0).bl(count).handle(5, 0x41).handle(5, 0x42).bl(1).bs(0).bl(0).handle(5, 0x3A);
}

// Three row styles before R2010; from R2010 the table's cell style and `count` further ones.
void table_style_fields(BitWriter& w, std::int32_t count) {
  // One cell style; `borders` is written as the border count, but exactly two border entries
  // follow it.
  auto cell_style = [&](std::int32_t borders) {
    w.bl(1).bs(1).bl(0).bl(0).cmc_value(Color::by_block()).bl(0).bl(0).bl(0).bl(0).bl(0).text("").bd(0).bd(1);
    w.bl(5).cmc_value(Color::by_block()).handle(5, 0x11).bd(0.18).bs(1);
    for (int i = 0; i < 6; ++i) w.bd(1.5);
    w.bl(borders);
    for (int i = 0; i < 2; ++i) w.bl(1).bl(0).bl(1).cmc_value(Color::by_block()).bl(-1).handle(5, 0).bl(1).bd(0);
    w.bl(0).bl(0).text("");
  };
  if (w.version() < DwgVersion::AC1024) {
    w.text("Standard").bs(0).bs(0).bd(1.5).bd(1.5).b(false).b(false);
    for (int row = 0; row < 3; ++row) {
      w.handle(5, 0x11).bd(4.5).bs(5).cmc_value(Color::by_block()).cmc_value(Color::by_block()).b(false);
      for (int i = 0; i < 6; ++i) w.bs(0xFFFF).b(true).cmc_value(Color::by_block());
      // Only R2007 adds these three fields to each row style.
      if (w.version() == DwgVersion::AC1021) w.bl(512).bl(0).text("");
    }
    return;
  }
  // From R2010: the table's own cell style comes first, then `count` and two more styles, each
  // after its index; the test expects just those two in cell_styles.
  w.rc(0).text("Standard").bl(8).bl(101).handle(5, 0);
  cell_style(count);
  w.bl(count);
  for (int i = 0; i < 2; ++i) {
    w.bl(i);
    cell_style(2);
  }
}

// One material color: a method byte, a factor, then the color value.
void material_color(BitWriter& w) { w.rc(1).bd(1.0).bl(-1027297396); }

// A map: source 1 adds a file name, source 2 a procedural block in which `count` sits as a short;
// source 0 adds nothing more.
void material_map(BitWriter& w, std::uint8_t source, std::int32_t count) {
  w.bd(1.0).rc(2).rc(1).rc(1);
  for (int i = 0; i < 16; ++i) w.bd(i % 5 == 0 ? 1.0 : 0.0);
  w.rc(source);
  if (source == 1) w.text("sand.png");
  if (source == 2) {
    // The cast truncates: -1 and 0x7FFFFFFF become 0xFFFF, and INT32_MIN becomes 0.
    w.bs(2).bs(6).bs(static_cast<std::uint16_t>(count)).text("grain").bs(2).bs(3).bd(0.5).text("vein").bs(0);
    material_color(w);
    material_color(w);
    w.b(true);
  }
}

// Maps of sources 1, 2 and four of source 0, with colors and factors between them; from R2007 six
// more fields close the record.
void material_fields(BitWriter& w, std::int32_t count) {
  w.text("Golden Sand").text("Has a beige tint");
  material_color(w);
  material_color(w);
  material_map(w, 1, count);
  material_color(w);
  material_map(w, 2, count);
  w.bd(0.5);
  material_map(w, 0, count);
  w.bd(1.0);
  material_map(w, 0, count);
  material_map(w, 0, count);
  w.bd(1.0);
  material_map(w, 0, count);
  if (w.version() >= DwgVersion::AC1021) w.bd(0).bd(0).bd(0).bl(0).bl(127).bl(0);
}

// code selects the dispatch row, and name is the object_type_name each test expects from it.
struct Kind {
  std::uint16_t code;
  const char* name;
  Writer write;
};

const std::vector<Kind>& coded_kinds() {
  // A static table built once and shared by every test; the rows are in code order.
  static const std::vector<Kind> kinds = {
      {72, "GROUP", [](BitWriter& w, std::int32_t n) { w.text("set").bs(1).bs(1).bl(n).handle(5, 0x41).handle(5, 0x42); }},
      {73, "MLINESTYLE",
       [](BitWriter& w, std::int32_t) {
         w.text("STANDARD").text("").bs(0).cmc(Color::by_layer()).bd(std::numbers::pi / 2).bd(std::numbers::pi / 2).rc(2);
         for (const double offset : {0.5, -0.5}) {
           w.bd(offset).cmc(Color::by_layer());
           if (w.version() >= DwgVersion::AC1032) {
             w.handle(5, 0x14);
           } else {
             w.bs(32767);
           }
         }
       }},
      {79, "XRECORD", xrecord_fields},
      {82, "LAYOUT", layout_fields},
      {105, "TABLECONTENT", table_content_fields},
      {106, "TABLESTYLE", table_style_fields},
      {122, "PLOTSETTINGS", [](BitWriter& w, std::int32_t) { plot_settings_fields(w, {10, 5}, {2, 8}); }},
      {123, "MLEADERSTYLE", mleader_style_fields},
      {124, "IMAGEDEF", [](BitWriter& w, std::int32_t) { w.bl(0).rd2({300, 168}).text("a.png").b(true).rc(2).rd2({1, 1}); }},
      {125, "IMAGEDEF_REACTOR", [](BitWriter& w, std::int32_t) { w.bl(2); }},
      {126, "SCALE", [](BitWriter& w, std::int32_t) { w.bs(0).text("1:2").bd(1).bd(2).b(false); }},
      {127, "SORTENTSTABLE",
       [](BitWriter& w, std::int32_t n) { w.bl(n).h(5, 0x90).h(5, 0x91).handle(4, 0x1F).handle(5, 0x41).handle(5, 0x42); }},
      {128, "RASTERVARIABLES", [](BitWriter& w, std::int32_t) { w.bl(0).bs(1).bs(1).bs(5); }},
      {129, "DBCOLOR",
       [](BitWriter& w, std::int32_t) {
         w.bs(0x8000);
         if (w.version() >= DwgVersion::AC1018) w.bl(0x00FF8000).rc(3).text("Sand").text("Book");
       }},
      {130, "WIPEOUTVARIABLES", [](BitWriter& w, std::int32_t) { w.bs(1); }},
      {135, "PDFDEFINITION", [](BitWriter& w, std::int32_t) { w.text("plan.pdf").text("1"); }},
      {136, "DWFDEFINITION", [](BitWriter& w, std::int32_t) { w.text("plan.dwf").text("Sheet 1"); }},
      {137, "DGNDEFINITION", [](BitWriter& w, std::int32_t) { w.text("plan.dgn").text("Default"); }},
      {139, "FIELDLIST", [](BitWriter& w, std::int32_t n) { w.bl(n).b(false).handle(5, 0x41).handle(5, 0x42); }},
      {140, "VISUALSTYLE", visual_style_fields},
      {141, "MATERIAL", material_fields},
  };
  return kinds;
}

// A linear search by name that throws std::logic_error when the name is not in the table.
const Kind& kind_named(std::string_view name) {
  for (const Kind& kind : coded_kinds()) {
    if (kind.name == name) return kind;
  }
  throw std::logic_error("no such kind");
}

testing_support::WrittenRecord written(DwgVersion v, const Kind& kind, std::int32_t count = 2) {
  testing_support::ObjectCommon common;
  common.owner = kOwner;
  common.reactors = {kReactor};
  common.xdictionary = kXDictionary;
  BitWriter w = testing_support::object_writer(v, kHandle, common);
  kind.write(w, count);
  // Codes up to 82 are written as their own record type; every higher code is written under class
  // number 500 and reaches its row through the code passed to add.
  return w.finish_record(kind.code <= 82 ? kind.code : 500);
}

// Names the handles that rows resolve: view 0x6A as "Top" and linetype 0x14 as "Dashed".
DecodeSetup setup_for(DwgVersion v) {
  DecodeSetup setup(v);
  setup.names.view_names.emplace(kView, "Top");
  setup.names.linetype_names.emplace(0x14, "Dashed");
  return setup;
}

// One kind's record added as its code dispatches it.
void add(DecodeSetup& setup, const Kind& kind, std::int32_t count = 2) {
  setup.add(kHandle, kind.code <= 82 ? kind.code : 500, written(setup.version(), kind, count), kind.code);
}

// Expects no diagnostics and exactly one object, then returns the one at kHandle; at() throws if
// it is absent.
const Object& only_object(const ChunkDecodeResult& r) {
  EXPECT_TRUE(r.diagnostics.empty());
  EXPECT_EQ(r.objects.size(), 1u);
  return r.objects.at(kHandle);
}

// Every kind in every version decodes to its own type name with the record's handle and owner.
TEST(CodedObjectsTest, EveryKindDecodesWithHandleAndOwner) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    for (const Kind& kind : coded_kinds()) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " " << kind.name);
      DecodeSetup setup = setup_for(v);
      add(setup, kind);
      const ChunkDecodeResult r = setup.decode();
      const Object& object = only_object(r);
      EXPECT_EQ(object_type_name(object), kind.name);
      EXPECT_EQ(object_handle(object), kHandle);
      EXPECT_EQ(object_owner_handle(object), kOwner);
      // The side maps keep the common data of every kind.
      EXPECT_EQ(r.object_reactors.at(kHandle), (std::vector<Handle>{kReactor}));
      EXPECT_EQ(r.object_xdictionaries.at(kHandle), kXDictionary);
    }
  }
}

// The payloads of the rows marked R, X hold the reactors and the extension dictionary too.
TEST(CodedObjectsTest, ReactorsAndExtensionDictionaryWhereTheRowsSay) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1032}) {
    for (const Kind& kind : coded_kinds()) {
      DecodeSetup setup = setup_for(v);
      add(setup, kind);
      const ChunkDecodeResult r = setup.decode();
      std::visit(
          [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            // Only payloads with a reactors member are checked; Material names its dictionary
            // field xdictionary, and those six types are the only ones allowed to have the member.
            if constexpr (requires { payload.reactors; }) {
              EXPECT_EQ(payload.reactors, (std::vector<Handle>{kReactor})) << kind.name;
              if constexpr (std::is_same_v<T, Material>) {
                EXPECT_EQ(payload.xdictionary, kXDictionary);
              } else {
                EXPECT_EQ(payload.xdictionary_handle, kXDictionary) << kind.name;
              }
              EXPECT_TRUE((std::is_same_v<T, XRecord> || std::is_same_v<T, Layout> || std::is_same_v<T, PlotSettings> ||
                           std::is_same_v<T, VisualStyle> || std::is_same_v<T, Material> ||
                           std::is_same_v<T, TableContentObject>))
                  << kind.name;
            }
          },
          only_object(r));
    }
  }
}

// Checks which stored cloning flags the XRecord keeps (3 and 5) and which become 0 (7, 6 and
// 0xFFFF), and that the raw body, the version and the handle-stream bit count are kept.
TEST(CodedObjectsTest, ExtendedRecordCloningFlagRecordBytesAndVersion) {
  struct Case {
    std::uint16_t stored;
    std::uint16_t kept;
  };
  for (const Case c : {Case{7, 0}, Case{3, 3}, Case{5, 5}, Case{6, 0}, Case{0xFFFF, 0}}) {
    for (const DwgVersion v : {DwgVersion::AC1018, DwgVersion::AC1024}) {
      DecodeSetup setup = setup_for(v);
      testing_support::ObjectCommon common;
      common.owner = kOwner;
      // Only the owner is set here, so this record carries no reactors or extension dictionary.
      BitWriter w = testing_support::object_writer(v, kHandle, common);
      // A four-byte data block, its length 4, then the cloning flag under test.
      w.bl(4).raw_bytes(std::vector<std::uint8_t>{0x46, 0, 1, 0}).bs(c.stored);
      const testing_support::WrittenRecord record = w.finish_record(79);
      setup.add(kHandle, 79, record);
      const ChunkDecodeResult r = setup.decode();
      const auto& x = std::get<XRecord>(only_object(r));
      EXPECT_EQ(x.cloning_flag, c.kept) << c.stored;
      EXPECT_EQ(x.record_bytes, record.body);
      EXPECT_EQ(x.version, v);
      EXPECT_EQ(x.handle_stream_bits, record.handle_stream_bits);
      EXPECT_EQ(x.entries, (std::vector<XRecordEntry>{{70, std::int16_t{1}}}));
      // A record with no name decodes to an empty name.
      EXPECT_EQ(x.name, "");
    }
  }
}

// Image sizes stored as doubles are clamped into uint32: negatives and NaN give 0, 5e12 gives
// 4294967295, and 168.7 truncates to 168.
TEST(CodedObjectsTest, ImageSizesSaturate) {
  struct Case {
    Vector2D stored;
    std::uint32_t width;
    std::uint32_t height;
  };
  const Case cases[] = {{{-3.0, 5e12}, 0, 4294967295u}, {{NAN, 168.7}, 0, 168}, {{300, NAN}, 300, 0}};
  for (const Case& c : cases) {
    DecodeSetup setup = setup_for(DwgVersion::AC1018);
    setup.add(kHandle, 500, [&] {
      BitWriter w = testing_support::object_writer(DwgVersion::AC1018, kHandle);
      // Resolution units are stored as 7 and expected back as 0.
      w.bl(0).rd2(c.stored).text("a.png").b(false).rc(7).rd2({1, 1});
      return w.finish_record(500);
    }(), 124);
    const ChunkDecodeResult r = setup.decode();
    const auto& image = std::get<ImageDef>(only_object(r));
    EXPECT_EQ(image.image_width, c.width);
    EXPECT_EQ(image.image_height, c.height);
    EXPECT_EQ(image.resolution_units, 0);
  }
}

// PLOTSETTINGS orders the corners: (10,5) and (2,8) give (2,5) and (10,8); it also reports
// plot_type 4 and standard_scale_type 1 where LAYOUT keeps the written 9 and 40.
TEST(CodedObjectsTest, PageSetupsNormaliseLayoutsKeepAndBothNameTheirView) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // Only from R2004 is the view written as a handle, so only then does it resolve to "Top".
    const bool view_by_handle = v >= DwgVersion::AC1018;
    DecodeSetup setup = setup_for(v);
    add(setup, kind_named("PLOTSETTINGS"));
    const ChunkDecodeResult r = setup.decode();
    const auto& settings = std::get<PlotSettings>(only_object(r));
    EXPECT_EQ(settings.window_lower_left, (Vector2D{2, 5}));
    EXPECT_EQ(settings.window_upper_right, (Vector2D{10, 8}));
    EXPECT_EQ(settings.plot_type, 4);
    EXPECT_EQ(settings.standard_scale_type, 1);
    EXPECT_EQ(settings.plot_view_name, view_by_handle ? "Top" : "");
    EXPECT_EQ(settings.page_setup_name, "Setup");

    DecodeSetup layouts = setup_for(v);
    add(layouts, kind_named("LAYOUT"));
    const ChunkDecodeResult decoded = layouts.decode();
    const auto& layout = std::get<Layout>(only_object(decoded));
    EXPECT_EQ(layout.name, "Layout1");
    EXPECT_EQ(layout.plot_settings.window_lower_left, (Vector2D{10, 5}));
    EXPECT_EQ(layout.plot_settings.window_upper_right, (Vector2D{2, 8}));
    EXPECT_EQ(layout.plot_settings.plot_type, 9);
    EXPECT_EQ(layout.plot_settings.standard_scale_type, 40);
    EXPECT_EQ(layout.plot_settings.plot_view_name, view_by_handle ? "Top" : "");
    EXPECT_EQ(layout.plot_settings.reactors, (std::vector<Handle>{kReactor}));
    // Viewport handles exist only where the layout writes its viewport count, from R2004.
    EXPECT_EQ(layout.viewport_handles, view_by_handle ? (std::vector<Handle>{0x90, 0x91}) : std::vector<Handle>{});
  }
}

// Five small kinds in one R2018 chunk, each at kHandle plus its code, so that one decode serves
// every check.
TEST(CodedObjectsTest, SmallRows) {
  DecodeSetup setup = setup_for(DwgVersion::AC1032);
  for (const std::uint16_t code : {73, 125, 129, 130, 136}) {
    for (const Kind& kind : coded_kinds()) {
      if (kind.code != code) continue;
      setup.add(kHandle + code, kind.code <= 82 ? kind.code : 500, [&] {
        BitWriter w = testing_support::object_writer(DwgVersion::AC1032, kHandle + code);
        kind.write(w, 2);
        return w.finish_record(kind.code <= 82 ? kind.code : 500);
      }(), code);
    }
  }
  const ChunkDecodeResult r = setup.decode();
  EXPECT_TRUE(r.diagnostics.empty());
  const auto& style = std::get<MLineStyle>(r.objects.at(kHandle + 73));
  ASSERT_EQ(style.elements.size(), 2u);
  EXPECT_EQ(style.elements[0].linetype, "Dashed");  // R2018: by handle through the linetype names
  EXPECT_EQ(style.name, "STANDARD");
  // The reactor's payload holds its own record handle.
  EXPECT_EQ(std::get<ImageDefReactor>(r.objects.at(kHandle + 125)).handle, kHandle + 125);
  EXPECT_EQ(std::get<DbColor>(r.objects.at(kHandle + 129)).book_name, "Book");
  EXPECT_EQ(std::get<WipeoutVariables>(r.objects.at(kHandle + 130)).display_frame, 1);
  const auto& underlay = std::get<UnderlayDefinition>(r.objects.at(kHandle + 136));
  EXPECT_EQ(underlay.kind, UnderlayKind::Dwf);
  EXPECT_EQ(underlay.file_path, "plan.dwf");
  EXPECT_EQ(underlay.name, "Sheet 1");
}

TEST(CodedObjectsTest, TableContentsAndStyles) {
  for (const DwgVersion v : {DwgVersion::AC1018, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    DecodeSetup setup = setup_for(v);
    add(setup, kind_named("TABLECONTENT"));
    const ChunkDecodeResult r = setup.decode();
    const auto& content = std::get<TableContentObject>(only_object(r));
    EXPECT_EQ(content.content.name, "Table");
    EXPECT_EQ(content.content.columns.size(), 2u);
    EXPECT_EQ(content.content.field_handles, (std::vector<Handle>{0x41, 0x42}));
    EXPECT_EQ(content.content.table_style_handle, Handle{0x3A});

    // A style handle of 0 is absent.
    DecodeSetup unstyled = setup_for(v);
    BitWriter w = testing_support::object_writer(v, kHandle);
    // An empty table: no name, columns, rows or field handles, and a style handle of 0.
    w.text("").text("").bl(0).bl(0).bl(0).bl(1).bs(0).bl(0).handle(5, 0);
    unstyled.add(kHandle, 500, w.finish_record(500), 105);
    const ChunkDecodeResult none = unstyled.decode();
    EXPECT_EQ(std::get<TableContentObject>(only_object(none)).content.table_style_handle, std::nullopt);

    DecodeSetup styles = setup_for(v);
    add(styles, kind_named("TABLESTYLE"));
    const ChunkDecodeResult s = styles.decode();
    const auto& style = std::get<TableStyle>(only_object(s));
    EXPECT_EQ(style.description, "Standard");
    EXPECT_EQ(style.horizontal_margin, 1.5);
    // Before R2010 the style has no cell styles; from then on it has the two further ones written
    // after the table's own.
    EXPECT_EQ(style.cell_styles.size(), v >= DwgVersion::AC1024 ? 2u : 0u);
  }
}

TEST(CodedObjectsTest, EveryKindCutAtEveryLengthDecodes) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    for (const Kind& kind : coded_kinds()) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " " << kind.name);
      const testing_support::WrittenRecord record = written(v, kind);
      DecodeSetup setup = setup_for(v);
      // Every prefix of the body, from empty to whole, is added under handle 0x1000 + cut.
      for (std::size_t cut = 0; cut <= record.body.size(); ++cut) {
        setup.add_bytes(0x1000 + cut, kind.code, testing_support::cut_record_section(record, v, cut));
      }
      const ChunkDecodeResult r = setup.decode();
      // A cut record still decodes to an object of its kind with no diagnostic, so there are
      // body.size() + 1 objects.
      EXPECT_TRUE(r.diagnostics.empty());
      ASSERT_EQ(r.objects.size(), record.body.size() + 1);
      for (const auto& [handle, object] : r.objects) EXPECT_EQ(object_type_name(object), kind.name);
    }
  }
}

// Counts of -1, INT32_MAX and INT32_MIN must each still give exactly one object of the kind and no
// diagnostic, as only_object checks.
TEST(CodedObjectsTest, DamagedCountsDecode) {
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1018, DwgVersion::AC1032}) {
    for (const std::int32_t count : {-1, 0x7FFFFFFF, std::numeric_limits<std::int32_t>::min()}) {
      for (const Kind& kind : coded_kinds()) {
        SCOPED_TRACE(testing::Message() << version_name(v) << " " << kind.name << " " << count);
        DecodeSetup setup = setup_for(v);
        add(setup, kind, count);
        const ChunkDecodeResult r = setup.decode();
        EXPECT_EQ(object_type_name(only_object(r)), kind.name);
      }
    }
  }
}

}  // namespace
}  // namespace quillmar
