/*
 * Round-trips the text body through the shared test writers. Each test encodes sample data for a
 * version, opens it as record streams and compares what the reader returns. A sentinel double
 * written after the body shows that the reader stopped exactly at the body's end. Cases cover
 * every version, each R2000 flag bit, an alignment point coded against the insertion point, the
 * build of the entity and records cut short.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/text_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "text_record_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;
using testing_support::write_text_data;

// An unusual value, so reading it back at the expected place cannot happen by chance.
constexpr double kSentinel = 4321.25;

TextData sample_text() { return testing_support::sample_text_data(); }

TEST(TextReaderTest, TextInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    TextData d = sample_text();
    // From R2007 texts are Unicode; before, they are in the drawing's code page.
    if (v >= DwgVersion::AC1021) d.value = "Gr\xC3\xBC\xC3\x9F" "e 42";
    BitWriter w = entity_writer(v);
    write_text_data(w, d);
    // The first handle is the style handle that the sample expects. The second is checked
    // afterwards to show that `read_text` took exactly one handle.
    w.bd(kSentinel).handle(5, 0x12).handle(5, 0x77);
    RecordStreams s = open_entity_record(w.finish_record(1), v);
    EXPECT_EQ(read_text(s, kind_of(v)), d);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    EXPECT_EQ(read_handle_from_handle_stream(s), 0x77u);
  }
}

TEST(TextReaderTest, DataFlagsOfR2000AndLater) {
  struct Case {
    std::string name;
    std::uint8_t flags;
    std::function<void(TextData&)> expect;  // what the reader gives instead of sample_text()
  };
  // Each case writes the full sample with a flag byte, and `expect` turns the sample into what the
  // reader should give once those values are skipped.
  const std::vector<Case> cases = {
      {"all set: only the insertion point, normal, thickness, height and value", 0xFF,
       [](TextData& d) {
         // With every bit set no elevation is read, so both z values become 0, and the skipped
         // alignment point leaves its x and y at 0.
         d.insertion_point.z = 0;
         d.alignment_point = {0, 0, 0};
         d.oblique_angle = 0;
         d.rotation = 0;
         d.width_factor = 1.0;
         d.generation_flags = 0;
         d.horizontal_alignment = 0;
         d.vertical_alignment = 0;
       }},
      {"no elevation", 0x01, [](TextData& d) { d.insertion_point.z = d.alignment_point.z = 0; }},
      {"no alignment point", 0x02, [](TextData& d) { d.alignment_point = {0, 0, 5}; }},
      {"no width factor", 0x10, [](TextData& d) { d.width_factor = 1.0; }},
      {"no alignments", 0xC0, [](TextData& d) { d.horizontal_alignment = d.vertical_alignment = 0; }},
  };
  // Only versions with a flag byte are used. In the "no alignment point" case z stays 5 because
  // the elevation is still stored.
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1021, DwgVersion::AC1032}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << version_name(v) << ": " << c.name);
      TextData d = sample_text();
      d.value = "abc";
      BitWriter w = entity_writer(v);
      write_text_data(w, d, c.flags);
      w.bd(kSentinel).handle(5, 0x12);
      RecordStreams s = open_entity_record(w.finish_record(1), v);
      // Applied only after writing, so the writer still received the full sample.
      c.expect(d);
      EXPECT_EQ(read_text(s, kind_of(v)), d);
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
  }
}

TEST(TextReaderTest, AlignmentOfCodeZeroRepeatsTheInsertionPoint) {
  BitWriter w = entity_writer(DwgVersion::AC1018);
  // 0xFC sets every bit from 0x04 up, so besides the fixed values only the elevation and alignment
  // point are stored. The record holds elevation 5, insertion (7.5, 8.25), two default codes of 0,
  // then normal, thickness, height 2 and the value, with the width factor skipped.
  w.rc(0xFC).rd(5).rd(7.5).rd(8.25).bb(0).bb(0).be({0, 0, 1}).bt(0).rd(2).text("x").bd(kSentinel);
  RecordStreams s = open_entity_record(w.finish_record(1), DwgVersion::AC1018);
  const TextData d = read_text_data(s, StreamReaderKind::AC18);
  EXPECT_EQ(d.insertion_point, (Vector3D{7.5, 8.25, 5}));
  EXPECT_EQ(d.alignment_point, (Vector3D{7.5, 8.25, 5}));
  EXPECT_EQ(d.height, 2);
  EXPECT_EQ(d.style_handle, 0u);  // the body alone reads no handle
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
}

TEST(TextReaderTest, BuildTheEntity) {
  NameLookups lookups;
  lookups.text_style_names[0x12] = "Romans";
  EntityCommon common;
  common.handle = 0x44;
  common.layer = "NOTES";

  struct Case {
    std::uint16_t horizontal;
    std::uint16_t vertical;
    std::uint8_t kept_horizontal;
    std::uint8_t kept_vertical;
    bool has_alignment_point;
  };
  // 6 and 0xFFFF show the clamp to 0 while the alignment point is still kept, because
  // `uses_alignment_point` reads the raw values. Only the pair 0/0 drops the point.
  const Case cases[] = {
      {0, 0, 0, 0, false}, {1, 0, 1, 0, true}, {5, 3, 5, 3, true}, {6, 0, 0, 0, true},
      {7, 0, 0, 0, true},  {0, 4, 0, 0, true}, {0, 2, 0, 2, true}, {0xFFFF, 0xFFFF, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.horizontal << "/" << c.vertical);
    TextData d = sample_text();
    d.horizontal_alignment = c.horizontal;
    d.vertical_alignment = c.vertical;
    const Text t = build_text(d, lookups, common);
    EXPECT_EQ(t.get_common(), common);
    EXPECT_EQ(t.horizontal_alignment, c.kept_horizontal);
    EXPECT_EQ(t.vertical_alignment, c.kept_vertical);
    EXPECT_EQ(t.alignment_point.has_value(), c.has_alignment_point);
    if (t.alignment_point) {
      EXPECT_EQ(*t.alignment_point, d.alignment_point);
    }
  }

  // The sample's remaining fields pass through unchanged, and its style handle is found as
  // "Romans".
  const Text t = build_text(sample_text(), lookups, common);
  EXPECT_EQ(t.value, sample_text().value);
  EXPECT_EQ(t.style_name, "Romans");
  EXPECT_EQ(t.insertion_point, (Vector3D{1.5, 2.5, 5}));
  EXPECT_EQ(t.height, 2.5);
  EXPECT_EQ(t.rotation, 0.7);
  EXPECT_EQ(t.width_factor, 0.8);
  EXPECT_EQ(t.oblique_angle, 0.1);
  EXPECT_EQ(t.normal, (Vector3D{0.6, 0, 0.8}));
  EXPECT_EQ(t.thickness, 0.25);
  EXPECT_EQ(t.generation_flags, 2);

  TextData unknown_style = sample_text();
  // A handle with no entry in the lookups gives the name "Standard".
  unknown_style.style_handle = 0;
  EXPECT_EQ(build_text(unknown_style, lookups, {}).style_name, "Standard");
}

TEST(TextReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    write_text_data(w, sample_text());
    w.handle(5, 0x12);
    // For each cut the reader runs to the end of the body, but only cut 0, where every read yields
    // 0, is compared with a fixed result.
    testing_support::for_each_cut(w.finish_record(1), v, [&](RecordStreams& s, std::size_t cut) {
      const TextData d = read_text(s, kind_of(v));
      if (cut == 0) {
        TextData zero;
        // R2000 and later: a zero data-flag byte says the width factor is stored, and it reads 0.
        EXPECT_EQ(d, zero);
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
