/*
 * Tests the MTEXT reader by writing records with the test BitWriter, reading them back, and
 * comparing the result with full_mtext reduced to what each version stores. A sentinel double, and
 * sometimes a handle, is written after each record; reading it back proves the reader used exactly
 * the record's bits. Further tests cover the background and column cases, the column-count cap,
 * how build_mtext maps codes and values, and reads cut short at every point.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/mtext_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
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
using testing_support::write_mtext;

// The sentinel is written right after the MTEXT fields. If the reader took too many or too few
// bits, the next read would not return this value.
constexpr double kSentinel = 4321.25;

// Every value set to something other than its default; what a version stores of it is what it
// reads back.
MTextData full_mtext() {
  MTextData d;
  d.contents = "{\\fArial|b1;Title}\\PSecond line";
  d.insertion_point = {1, 2, 3};
  d.normal = {0.6, 0, 0.8};
  d.x_axis_direction = {0, 1, 0};
  d.rect_width = 40;
  d.rect_height = 12;
  d.text_height = 2.5;
  d.extents_height = 5;
  d.extents_width = 30;
  d.style_handle = 0x12;
  d.line_spacing_style = 2;
  d.line_spacing_factor = 1.25;
  d.reserved_bit = 1;
  d.attachment = 5;
  d.drawing_direction = 3;
  d.background_flags = 0x01;
  d.background_scale_factor = 1.75;
  d.background_color = Color::index(5);
  d.background_transparency = 0x02000080;
  d.annotative = 0;
  d.column_type = 2;
  d.column_count = 3;
  d.column_width = 12;
  d.column_gutter = 1.5;
  d.column_heights = {10, 11, 12};
  return d;
}

// What a record of version v holds of `d`: the parts the version does not store at their
// defaults.
MTextData as_stored(MTextData d, DwgVersion v) {
  // Records before AC1021 have no rectangle height, so it reads back as the default 0.
  if (v < DwgVersion::AC1021) d.rect_height = 0;
  // R13 and R14 records store no line spacing or reserved bit. The reader leaves style 1 and
  // factor 1.0.
  if (v <= DwgVersion::AC1014) {
    d.line_spacing_style = 1;
    d.line_spacing_factor = 1.0;
    d.reserved_bit = 0;
  }
  // Before AC1018 no background is stored. The flags stay 0, the scale 1.5 and the colour by
  // layer.
  if (v < DwgVersion::AC1018) {
    d.background_flags = 0;
    d.background_scale_factor = 1.5;
    d.background_color = Color::by_layer();
    d.background_transparency = 0;
  }
  // Only AC1032 stores the annotation and column part. Earlier versions keep every column field at
  // its default.
  if (v < DwgVersion::AC1032) {
    d.annotative = 0;
    d.column_type = 0;
    d.column_count = 0;
    d.column_width = d.column_gutter = 0;
    d.column_heights.clear();
    d.column_auto_height = d.column_flow_reversed = 0;
  }
  return d;
}

TEST(MTextReaderTest, MTextInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const MTextData expected = as_stored(full_mtext(), v);
    BitWriter w = entity_writer(v);
    write_mtext(w, expected);
    // A handle written after the record checks that the reader also stopped at the right place in
    // the handle stream.
    w.bd(kSentinel).handle(5, 0x77);
    RecordStreams s = open_entity_record(w.finish_record(44), v);
    EXPECT_EQ(read_mtext(s, kind_of(v), v), expected);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    EXPECT_EQ(read_handle_from_handle_stream(s), 0x77u);
  }
}

TEST(MTextReaderTest, BackgroundAndColumnParts) {
  struct Case {
    std::string name;
    DwgVersion version;
    void (*change)(MTextData&);
  };
  // Each case changes the expected data. The writer then stores exactly those values, so the
  // expectation and the record always agree.
  const std::vector<Case> cases = {
      {"R2004 flag 0x10 alone reads no background", DwgVersion::AC1018,
       [](MTextData& d) {
         // In AC1018, bit 0x10 alone is no background, so the scale, colour and transparency must
         // stay at their defaults.
         d.background_flags = 0x10;
         d.background_scale_factor = 1.5;
         d.background_color = Color::by_layer();
         d.background_transparency = 0;
       }},
      {"R2018 flag 0x10 reads the background", DwgVersion::AC1032, [](MTextData& d) { d.background_flags = 0x10; }},
      {"R2018 RGB background", DwgVersion::AC1032, [](MTextData& d) { d.background_color = Color::rgb(1, 2, 3); }},
      {"R2018 no background", DwgVersion::AC1032,
       [](MTextData& d) {
         // Bit 0x02 is neither 0x01 nor 0x10, so no background values are stored or read.
         d.background_flags = 0x02;
         d.background_scale_factor = 1.5;
         d.background_color = Color::by_layer();
         d.background_transparency = 0;
       }},
      {"R2018 annotative: no columns", DwgVersion::AC1032,
       [](MTextData& d) {
         // For annotative text the context and column fields are never reached, so everything
         // about the columns stays default.
         d.annotative = 1;
         d.column_type = 0;
         d.column_count = 0;
         d.column_width = d.column_gutter = 0;
         d.column_heights.clear();
       }},
      {"R2018 column type 0", DwgVersion::AC1032,
       [](MTextData& d) {
         d.column_type = 0;
         d.column_count = 0;
         d.column_width = d.column_gutter = 0;
         d.column_heights.clear();
       }},
      {"R2018 dynamic columns of auto height: no heights", DwgVersion::AC1032,
       [](MTextData& d) {
         // Auto height on means no heights are stored, even though the column type is 2.
         d.column_auto_height = 1;
         d.column_flow_reversed = 1;
         d.column_heights.clear();
       }},
      {"R2018 static columns: no heights", DwgVersion::AC1032,
       [](MTextData& d) {
         // Type 1 stores a count, width, gutter and flags, but no heights.
         d.column_type = 1;
         d.column_heights.clear();
       }},
      {"R2018 negative column count", DwgVersion::AC1032,
       [](MTextData& d) {
         d.column_count = 0;
         d.column_heights.clear();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MTextData expected = as_stored(full_mtext(), c.version);
    c.change(expected);
    BitWriter w = entity_writer(c.version);
    // The negative count is written as read; the reader keeps 0.
    const bool negative = c.name == "R2018 negative column count";
    // The third argument overrides the count as written. The expected data keeps count 0 and no
    // heights.
    write_mtext(w, expected, negative ? std::optional<std::int32_t>{-4} : std::nullopt);
    w.bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(44), c.version);
    EXPECT_EQ(read_mtext(s, kind_of(c.version), c.version), expected);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

TEST(MTextReaderTest, ColumnCountsAreCappedAndCutToTheRecord) {
  // 100001 heights stored behind a count that says so: 100000 are read.
  {
    MTextData d = full_mtext();
    d.column_count = 100000;
    // The writer stores 100001 heights after the count 100001. The reader's count is capped at
    // 100000, so one height is left unread.
    d.column_heights.assign(100001, 0.0);
    BitWriter w = entity_writer(DwgVersion::AC1032);
    write_mtext(w, d, 100001);
    w.bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(44), DwgVersion::AC1032);
    const MTextData r = read_mtext(s, StreamReaderKind::AC24, DwgVersion::AC1032);
    EXPECT_EQ(r.column_count, 100000);
    EXPECT_EQ(r.column_heights.size(), 100000u);
    // The first double after the read heights is the 100001st height (0.0), not the sentinel. The
    // reader does not skip past heights it did not read.
    EXPECT_EQ(s.main.read_bit_double(), 0.0);  // the 100001st height
  }
  // A count of a million behind two heights: the heights past the record's end are not made.
  {
    MTextData d = full_mtext();
    d.column_heights = {7, 8};
    BitWriter w = entity_writer(DwgVersion::AC1032);
    // The count says a million, but only two heights follow. The reader must stop at the end of
    // the record and not make a million entries.
    write_mtext(w, d, 1000000);
    RecordStreams s = open_entity_record(w.finish_record(44), DwgVersion::AC1032);
    const MTextData r = read_mtext(s, StreamReaderKind::AC24, DwgVersion::AC1032);
    EXPECT_EQ(r.column_count, 100000);
    ASSERT_GE(r.column_heights.size(), 2u);
    // The cap of 1000 only checks that the number of heights comes from the record's remaining
    // bits. It does not check an exact count.
    EXPECT_LT(r.column_heights.size(), 1000u);  // bounded by the record's own bits
    EXPECT_EQ(r.column_heights[0], 7);
    EXPECT_EQ(r.column_heights[1], 8);
  }
}

TEST(MTextReaderTest, BuildTheEntity) {
  NameLookups lookups;
  lookups.text_style_names[0x12] = "Romans";
  EntityCommon common;
  common.handle = 0x45;
  common.layer = "NOTES";

  const MText m = build_mtext(full_mtext(), common, lookups);
  EXPECT_EQ(m.get_common(), common);
  EXPECT_EQ(m.contents, full_mtext().contents);
  EXPECT_EQ(m.style_name, "Romans");
  EXPECT_EQ(m.insertion_point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(m.normal, (Vector3D{0.6, 0, 0.8}));
  EXPECT_EQ(m.x_axis_direction, (Vector3D{0, 1, 0}));
  EXPECT_DOUBLE_EQ(m.rotation, std::numbers::pi / 2);
  EXPECT_EQ(m.rect_width, 40);
  EXPECT_EQ(m.rect_height, 12.0);
  EXPECT_EQ(m.text_height, 2.5);
  EXPECT_EQ(m.extents_height, 5);
  EXPECT_EQ(m.extents_width, 30);
  EXPECT_EQ(m.line_spacing_factor, 1.25);
  EXPECT_EQ(m.line_spacing_style, 2);
  EXPECT_EQ(m.attachment, 5);
  EXPECT_EQ(m.drawing_direction, 3);
  EXPECT_EQ(m.background_scale, 1.75);
  EXPECT_EQ(m.background_color, Color::index(5));
  EXPECT_EQ(m.background_flags, 0x01u);
  EXPECT_EQ(m.background_transparency, 0x02000080u);
  EXPECT_EQ(m.column_type, 2);
  EXPECT_EQ(m.column_count, 3);
  EXPECT_EQ(m.column_width, 12);
  EXPECT_EQ(m.column_gutter, 1.5);
  EXPECT_EQ(m.column_heights, (std::vector<double>{10, 11, 12}));
  EXPECT_FALSE(m.annotative);

  struct Case {
    std::uint16_t read;
    std::uint8_t attachment;
    std::uint8_t direction;
    std::uint16_t spacing;
  };
  // Each case writes one code into attachment, drawing direction and line spacing style at once.
  // Attachment keeps 1..9, direction keeps only 3 and 5, and spacing keeps only 2. Every other
  // value becomes 1, as with 0, 10 and 0xFFFF.
  for (const Case& c : {Case{0, 1, 1, 1}, Case{1, 1, 1, 1}, Case{2, 2, 1, 2}, Case{3, 3, 3, 1}, Case{4, 4, 1, 1},
                        Case{5, 5, 5, 1}, Case{9, 9, 1, 1}, Case{10, 1, 1, 1}, Case{0xFFFF, 1, 1, 1}}) {
    SCOPED_TRACE(c.read);
    MTextData d = full_mtext();
    d.attachment = d.drawing_direction = d.line_spacing_style = c.read;
    const MText e = build_mtext(d, {}, lookups);
    EXPECT_EQ(e.attachment, c.attachment);
    EXPECT_EQ(e.drawing_direction, c.direction);
    EXPECT_EQ(e.line_spacing_style, c.spacing);
  }

  MTextData flat = full_mtext();
  flat.rect_height = 0;
  flat.x_axis_direction = {1, 0, 0};
  flat.style_handle = 0x99;
  const MText f = build_mtext(flat, {}, lookups);
  EXPECT_FALSE(f.rect_height.has_value());
  EXPECT_EQ(f.rotation, 0.0);
  // The handle 0x99 is not in the lookups. The expected name "Standard" is what text_style_name
  // gives for it here.
  EXPECT_EQ(f.style_name, "Standard");
  // The height test is "!= 0.0", and NaN is never equal to 0. So a NaN height counts as given.
  flat.rect_height = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(build_mtext(flat, {}, lookups).rect_height.has_value());
}

// Every cut point of the record is read. Reads past the cut must give zeros and not fail, and at
// most the three written heights may appear.
TEST(MTextReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    write_mtext(w, as_stored(full_mtext(), v));
    testing_support::for_each_cut(w.finish_record(44), v, [&](RecordStreams& s, std::size_t cut) {
      const MTextData d = read_mtext(s, kind_of(v), v);
      EXPECT_LE(d.column_heights.size(), 3u);
      if (cut == 0) {
        MTextData zero;
        // With nothing left, from AC1015 the line spacing style and factor are read as 0 instead
        // of keeping their defaults 1 and 1.0.
        if (v >= DwgVersion::AC1015) zero.line_spacing_style = 0, zero.line_spacing_factor = 0;
        // A zero annotation bit means annotative text. So an empty AC1032 record reads as
        // annotative and skips the column part.
        if (v == DwgVersion::AC1032) zero.annotative = 1;
        EXPECT_EQ(d, zero);
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
