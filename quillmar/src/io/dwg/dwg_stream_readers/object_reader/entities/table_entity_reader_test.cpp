/*
 * Tests for read_table_entity and build_acad_table. Each test writes a table record bit by bit
 * with a BitWriter of a chosen version, reads it back and checks both the record and the AcadTable
 * built from it. Every record ends with a sentinel double, and read_back reads it after the
 * reader, so any bit read too many or too few shows up as a wrong sentinel. The helpers write the
 * older layout's parts in the order the reader takes them: insert part, head, cells, then the four
 * override bits. Cases cover the R2010+ layout, older grids and cells, table and border overrides,
 * the R2004 attribute count, oversized grid claims and records cut short.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_entity_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "table_record_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kind_of;
using testing_support::open_entity_record;

// Written after every record; reading it back right after the reader returns shows the reader
// stopped exactly at the record's end.
constexpr double kSentinel = 4321.25;
constexpr DwgVersion kR2004 = DwgVersion::AC1018;
constexpr DwgVersion kR2007 = DwgVersion::AC1021;

// The insert part: insertion point (1, 2, 3), scale 1, rotation 0, normal (0, 0, 1).
void write_insert(BitWriter& w, Handle block, bool has_attributes = false) {
  w.bd3({1, 2, 3});
  // Up to R14 the scale is three doubles; later it is a two-bit code, and 3 gives the scale 1
  // stated above.
  if (w.version() <= DwgVersion::AC1014) {
    w.bd3({1, 1, 1});
  } else {
    w.bb(3);
  }
  // Rotation 0, the normal, the attribute flag, then the block handle; the tests check this handle
  // as block_record_handle.
  w.bd(0).bd3({0, 0, 1}).b(has_attributes).handle(5, block);
}

// The older layout up to its cells: value flag, direction, counts, widths, heights, style.
void write_older_head(BitWriter& w, std::int32_t columns, std::int32_t rows) {
  write_insert(w, 0x4F3);
  // Value flag 22 becomes table_value_flag; the column count comes before the row count.
  w.bs(22).bd3({1, 0, 0}).bl(columns).bl(rows);
  // Widths are 10 + c and heights 1 + r, so column 1 is 11 wide and row 2 is 3 high, as OlderGrids
  // checks.
  for (int c = 0; c < columns; ++c) w.bd(10.0 + c);
  for (int r = 0; r < rows; ++r) w.bd(1.0 + r);
  // The table style handle comes after the widths and heights and before any cell.
  w.handle(5, 0x29B);
}

// One older cell before its override bit: type, flag byte, merged value, autofit, merged width
// and height, rotation, content handle.
void write_older_cell_head(BitWriter& w, std::uint16_t type, Handle handle = 0) {
  // The merged bit true reads as merged_value 1, and a nonzero handle makes R2004 text cells skip
  // their text.
  w.bs(type).rc(0x10).b(true).b(false).bl(2).bl(3).bd(0.5).handle(5, handle);
}

// A text cell of `w`'s version without overrides.
void write_text_cell(BitWriter& w, const std::string& text) {
  write_older_cell_head(w, 1);
  // Before R2007 the text follows the cell head directly; R2007 writes no text here.
  if (w.version() < kR2007) w.text(text);
  w.b(false);
  // In R2007, after the override bit, a value header (0 here) and a data value of raw type 4 hold
  // the text instead.
  if (w.version() == kR2007) {
    w.bl(0);
    TableDataValue v;
    v.raw_data_type = 4;
    v.text_value = text;
    testing_support::write_data_value(w, v);
  }
}

// The four clear bits for table overrides, border colours, border line weights and border
// visibility, read after the last cell.
void write_no_overrides(BitWriter& w) { w.b(false).b(false).b(false).b(false); }

TableEntityRecord read_back(const BitWriter& w) {
  RecordStreams s = open_entity_record(w.finish_record(500), w.version());
  TableEntityRecord r = read_table_entity(s, kind_of(w.version()), w.version());
  // Runs inside every caller, so each test also checks that the reader consumed the record
  // exactly.
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  return r;
}

TEST(TableEntityReader, CurrentLayoutInEveryVersionFromR2010) {
  for (const DwgVersion v : {DwgVersion::AC1024, DwgVersion::AC1027, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    const TableContent content = testing_support::sample_table_content(true);
    BitWriter w = entity_writer(v);
    write_insert(w, 0x4F3);
    // Header byte, header handle (built as auxiliary_handle) and header long; the header flag
    // follows.
    w.rc(7).handle(5, 0x4F4).bl(11);
    // The header flag is one bit in R2010 and a long from R2013, as the expected 1 or 5 shows.
    if (v == DwgVersion::AC1024) {
      w.b(true);
    } else {
      w.bl(5);
    }
    testing_support::write_table_content(w, content);
    // Post-content value 6 is built as content_flags; the direction follows.
    w.bs(6).bd3({0, 1, 0});
    // The first word selects the break layout: 1 reads options, flow direction, spacing and two
    // values the record does not keep.
    w.bl(1).bl(3).bl(0x104).bd(2.5).bl(8).bl(9);  // break data with two dropped values
    // One break height: direction, height 20 and a value of 2.
    w.bl(1).bd3({1, 1, 0}).bd(20.0).bl(2);
    // Two row ranges, each a point and its first and last row.
    w.bl(2).bd3({0, 0, 0}).bl(0).bl(4).bd3({0, -30, 0}).bl(5).bl(9);
    w.bd(kSentinel);
    const TableEntityRecord r = read_back(w);
    EXPECT_EQ(r.header_byte, 7);
    EXPECT_EQ(r.header_handle, 0x4F4u);
    EXPECT_EQ(r.header_long, 11u);
    EXPECT_EQ(r.header_flag, v == DwgVersion::AC1024 ? 1u : 5u);
    EXPECT_EQ(r.content, content);
    EXPECT_EQ(r.post_content_value, 6);

    const AcadTable t = build_acad_table(r, EntityCommon{});
    EXPECT_EQ(t.content, content);
    EXPECT_EQ(t.insertion_point, (Vector3D{1, 2, 3}));
    EXPECT_EQ(t.horizontal_direction, (Vector3D{0, 1, 0}));
    EXPECT_EQ(t.block_record_handle, Handle{0x4F3});
    EXPECT_EQ(t.auxiliary_handle, Handle{0x4F4});
    EXPECT_EQ(t.content_flags, 6);
    EXPECT_EQ(t.break_option_flags, 3);
    EXPECT_EQ(t.break_flow_direction, 4);  // 0x104 by its low byte
    EXPECT_EQ(t.break_spacing, 2.5);
    EXPECT_EQ(t.break_heights, (std::vector<TableBreakHeight>{{{1, 1, 0}, 20.0, 2}}));
    EXPECT_EQ(t.break_rows, (std::vector<TableBreakRow>{{{0, 0, 0}, 0, 4}, {{0, -30, 0}, 5, 9}}));
    // Records from R2010 carry no table or border overrides.
    EXPECT_FALSE(t.has_table_overrides || t.overrides || t.border_color_overrides);
  }
}

TEST(TableEntityReader, BreakWordTwoReadsOnlyTheRowRanges) {
  BitWriter w = entity_writer(DwgVersion::AC1032);
  write_insert(w, 0);
  w.rc(0).handle(5, 0).bl(0).bl(0);
  testing_support::write_table_content(w, TableContent{});
  // Break word 2 skips straight to one row range: point (5, 5, 0), rows 1 to 2.
  w.bs(38).bd3({1, 0, 0}).bl(2).bl(1).bd3({5, 5, 0}).bl(1).bl(2).bd(kSentinel);
  const TableEntityRecord r = read_back(w);
  EXPECT_EQ(r.break_option_flags, 0u);
  EXPECT_TRUE(r.break_heights.empty());
  EXPECT_EQ(r.break_row_ranges.size(), 1u);
  const AcadTable t = build_acad_table(r, EntityCommon{});
  // Handles of 0 build as no handle at all.
  EXPECT_EQ(t.block_record_handle, std::nullopt);
  EXPECT_EQ(t.auxiliary_handle, std::nullopt);
  // No flow direction was read, so the record keeps 0 and the built table has 1.
  EXPECT_EQ(t.break_flow_direction, 1);
}

TEST(TableEntityReader, OlderGrids) {
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1015, kR2004, kR2007}) {
    SCOPED_TRACE(version_name(v));
    {
      // 2 columns, 0 rows: no cell; the override bits follow the style handle.
      BitWriter w = entity_writer(v);
      write_older_head(w, 2, 0);
      // Table override bit clear, border colour bit set with flags 0, line weight and visibility
      // bits clear.
      w.b(false).b(true).bl(0).b(false).b(false).bd(kSentinel);
      const AcadTable t = build_acad_table(read_back(w), EntityCommon{});
      EXPECT_EQ(t.content.columns.size(), 2u);
      EXPECT_TRUE(t.content.rows.empty());
      EXPECT_EQ(t.table_value_flag, 22);
      EXPECT_EQ(t.content_flags, 0);
      EXPECT_EQ(t.content.table_style_handle, Handle{0x29B});
      // A border colour part with flags 0 is there and empty.
      ASSERT_TRUE(t.border_color_overrides.has_value());
      EXPECT_TRUE(t.border_color_overrides->colors.empty());
      EXPECT_TRUE(t.has_border_color_overrides);
      EXPECT_FALSE(t.has_table_overrides || t.has_border_line_weight_overrides || t.has_border_visibility_overrides);
      EXPECT_EQ(t.border_line_weight_overrides, std::nullopt);
    }
    {
      // 3 rows of 2 cells, read row by row.
      BitWriter w = entity_writer(v);
      write_older_head(w, 2, 3);
      // Cells come row by row, so cell i lands in row i / 2, column i % 2.
      for (int i = 0; i < 6; ++i) write_text_cell(w, "c" + std::to_string(i));
      write_no_overrides(w);
      w.bd(kSentinel);
      const AcadTable t = build_acad_table(read_back(w), EntityCommon{});
      ASSERT_EQ(t.content.rows.size(), 3u);
      ASSERT_EQ(t.content.columns.size(), 2u);
      EXPECT_EQ(t.content.columns[1].width, 11.0);
      EXPECT_EQ(t.content.rows[2].height, 3.0);
      for (std::size_t i = 0; i < 6; ++i) {
        const TableCell& cell = t.content.rows[i / 2].cells[i % 2];
        ASSERT_EQ(cell.contents.size(), 1u);
        EXPECT_EQ(cell.contents[0].kind, CellContentKind::Value);
        EXPECT_EQ(cell.contents[0].value.text_value, "c" + std::to_string(i));
        EXPECT_EQ(cell.cell_flag_byte, 0x10);
        EXPECT_EQ(cell.merged_value, 1u);
        EXPECT_FALSE(cell.autofit);
        EXPECT_EQ(cell.merged_width, 2u);
        EXPECT_EQ(cell.merged_height, 3u);
        EXPECT_EQ(cell.rotation, 0.5);
        // A clear override bit leaves the cell without a style.
        EXPECT_EQ(cell.cell_style, std::nullopt);
      }
      EXPECT_FALSE(t.has_table_overrides);
    }
    {
      // 0 by 0 drops the three default rows and columns.
      BitWriter w = entity_writer(v);
      // The empty content replaces the default 3 x 3 grid, so no row or column is left.
      write_older_head(w, 0, 0);
      write_no_overrides(w);
      w.bd(kSentinel);
      const AcadTable t = build_acad_table(read_back(w), EntityCommon{});
      EXPECT_TRUE(t.content.rows.empty() && t.content.columns.empty());
      EXPECT_TRUE(t.content.name.empty());
      EXPECT_EQ(t.content.cell_style, std::nullopt);
    }
  }
}

// The cells of records before R2010, one at a time in a 1 x 1 table.
TEST(TableEntityReader, OlderCells) {
  struct Case {
    std::string label;
    DwgVersion version;
    std::function<void(BitWriter&)> write;
    std::function<void(const TableCell&)> check;
  };
  // A real value of type 2, written as the R2007 cell value in the cases below.
  TableDataValue number;
  number.flags = 0;
  number.raw_data_type = number.data_type = 2;
  number.real_value = 1.25;
  const std::vector<Case> cases = {
      {"R2004 text cell with handle 0", kR2004, [](BitWriter& w) { write_text_cell(w, "text"); },
       [](const TableCell& c) {
         ASSERT_EQ(c.contents.size(), 1u);
         EXPECT_EQ(c.contents[0].value.data_type, 4u);
         EXPECT_EQ(c.contents[0].value.raw_data_type, 4u);
         EXPECT_EQ(c.contents[0].value.text_value, "text");
         EXPECT_EQ(c.contents[0].value.value_string, "text");
         EXPECT_EQ(c.content_handle, std::nullopt);
       }},
      {"R2004 text cell with a handle reads no text", kR2004,
       [](BitWriter& w) { write_older_cell_head(w, 1, 0x70); w.b(false); },
       [](const TableCell& c) {
         EXPECT_TRUE(c.contents.empty());
         EXPECT_EQ(c.content_handle, Handle{0x70});
       }},
      {"R2007 text cell: value header and value, no text", kR2007,
       [&](BitWriter& w) {
         write_older_cell_head(w, 1);
         // Override bit clear, then value header 0x40000, which the cell keeps as value_header.
         w.b(false).bl(0x40000);
         testing_support::write_data_value(w, number);
       },
       [&](const TableCell& c) {
         EXPECT_EQ(c.value_header, 0x40000u);
         ASSERT_EQ(c.contents.size(), 1u);
         EXPECT_EQ(c.contents[0].kind, CellContentKind::Value);
         EXPECT_EQ(c.contents[0].value, number);
       }},
      {"R2007 block cell: the block, then the value", kR2007,
       [&](BitWriter& w) {
         write_older_cell_head(w, 2, 0x71);
         // Block scale 2, then a set bit and attribute count 2; each attribute is a handle, an
         // index and its text.
         w.bd(2.0).b(true).bs(2).handle(5, 0x72).bs(1).text("A").handle(5, 0).bs(2).text("B");
         // In R2007 the value follows the block, so the cell ends with two contents: block first.
         w.b(false).bl(0);
         testing_support::write_data_value(w, number);
       },
       [&](const TableCell& c) {
         EXPECT_EQ(c.cell_type, 2);
         EXPECT_EQ(c.block_scale, 2.0);
         ASSERT_EQ(c.contents.size(), 2u);
         EXPECT_EQ(c.contents[0].kind, CellContentKind::Block);
         EXPECT_EQ(c.contents[0].block_handle, Handle{0x71});
         EXPECT_EQ(c.contents[0].attributes, (std::vector<CellAttribute>{{0x72, "A", 1}, {0, "B", 2}}));
         EXPECT_EQ(c.contents[1].kind, CellContentKind::Value);
       }},
      {"block cell with attribute count -1", kR2004,
       [](BitWriter& w) {
         write_older_cell_head(w, 2);
         // Count 0xFFFF is -1 as a signed short, so no attribute is read, and the zero handle
         // leaves the block without one.
         w.bd(1.0).b(true).bs(0xFFFF).b(false);
       },
       [](const TableCell& c) {
         ASSERT_EQ(c.contents.size(), 1u);
         EXPECT_EQ(c.contents[0].kind, CellContentKind::Block);
         EXPECT_EQ(c.contents[0].block_handle, std::nullopt);
         EXPECT_TRUE(c.contents[0].attributes.empty());
       }},
      {"cell type 3 reads no text and no block", kR2004,
       [](BitWriter& w) { write_older_cell_head(w, 3); w.b(false); },
       [](const TableCell& c) {
         EXPECT_EQ(c.cell_type, 1);
         EXPECT_TRUE(c.contents.empty());
       }},
      {"override bit 0x02 set: no fill", kR2004,
       [](BitWriter& w) { write_older_cell_head(w, 3); w.b(true).bl(0x02).rc(5).b(true); },
       [](const TableCell& c) {
         ASSERT_TRUE(c.cell_style.has_value());
         EXPECT_FALSE(c.cell_style->is_background_filled);
         EXPECT_EQ(c.virtual_edge, 5);
         EXPECT_EQ(c.cell_style->property_override_flags, 2u);
       }},
      {"override bit 0x02 clear: filled", kR2004,
       [](BitWriter& w) { write_older_cell_head(w, 3); w.b(true).bl(0x02).rc(0).b(false); },
       [](const TableCell& c) { EXPECT_TRUE(c.cell_style->is_background_filled); }},
      {"override 0x400 with -2 and 0", kR2004,
       [](BitWriter& w) { write_older_cell_head(w, 3); w.b(true).bl(0x400).rc(0).bs(0xFFFE).bs(0); },
       [](const TableCell& c) {
         EXPECT_EQ(c.cell_style->top_border.line_weight, LineWeight::by_block());
         EXPECT_TRUE(c.cell_style->top_border.invisible);
       }},
      {"every override bit, in table order", kR2004,
       [](BitWriter& w) {
         write_older_cell_head(w, 3);
         // All fourteen cell override bits; every border below takes a colour, a line weight and a
         // visibility word.
         w.b(true).bl(0x3FFF).rc(1);
         // Alignment 0xFFFB is -5, sign-extended to 0xFFFFFFFB; then fill bit clear (filled),
         // background colour, text colour, text style and height.
         w.bs(0xFFFB).b(false).cmc(Color::index(1)).cmc(Color::index(2)).handle(5, 0x11).bd(3.5);
         w.cmc(Color::index(3)).bs(30).bs(1);        // top
         // Weight -1 builds as by_layer; visibility 0 makes the border invisible.
         w.cmc(Color::index(4)).bs(0xFFFF).bs(0);    // right
         // Weight -3 builds as the default weight; visibility 7, being nonzero, leaves the border
         // visible.
         w.cmc(Color::index(5)).bs(0xFFFD).bs(7);    // bottom
         w.cmc(Color::index(6)).bs(13).bs(0);        // left
       },
       [](const TableCell& c) {
         const ContentCellStyle& s = *c.cell_style;
         EXPECT_EQ(s.kind, CellStyleKind::Cell);
         EXPECT_EQ(s.content_layout, 1u);
         EXPECT_EQ(s.format.alignment, 0xFFFFFFFBu);  // -5, sign-extended
         EXPECT_TRUE(s.is_background_filled);
         EXPECT_EQ(s.background_color, Color::index(1));
         EXPECT_EQ(s.format.color, Color::index(2));
         EXPECT_EQ(s.format.text_style_handle, Handle{0x11});
         EXPECT_EQ(s.format.text_height, 3.5);
         EXPECT_EQ(s.top_border.color, Color::index(3));
         EXPECT_EQ(s.top_border.line_weight, LineWeight::of(30));
         EXPECT_FALSE(s.top_border.invisible);
         EXPECT_EQ(s.right_border.color, Color::index(4));
         EXPECT_EQ(s.right_border.line_weight, LineWeight::by_layer());
         EXPECT_TRUE(s.right_border.invisible);
         EXPECT_EQ(s.bottom_border.line_weight, LineWeight::default_weight());
         EXPECT_EQ(s.left_border.color, Color::index(6));
         EXPECT_TRUE(s.left_border.invisible);
         EXPECT_EQ(s.vertical_margin, 0.06);
         EXPECT_TRUE(s.inner_borders.empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BitWriter w = entity_writer(c.version);
    // Each case sits in a 1 x 1 grid, followed by four clear override bits and the sentinel.
    write_older_head(w, 1, 1);
    c.write(w);
    write_no_overrides(w);
    w.bd(kSentinel);
    const TableEntityRecord r = read_back(w);
    ASSERT_EQ(r.content.rows.size(), 1u);
    ASSERT_EQ(r.content.rows[0].cells.size(), 1u);
    c.check(r.content.rows[0].cells[0]);
  }
}

TEST(TableEntityReader, TableAndBorderOverrides) {
  BitWriter w = entity_writer(kR2004);
  write_older_head(w, 0, 0);
  // Every table override bit but 0x02, which reads nothing.
  w.b(true).bl(0x7FFFFF);
  // Bit 0x01 reads title suppression and flow direction 1, then the horizontal and vertical
  // margins; header_suppressed stays unset.
  w.b(true).bs(1).bd(0.5).bd(0.75);
  // Three each of text colours, fill-none bits, fill colours, alignments, text style handles and
  // text heights, in that order.
  for (int i = 1; i <= 3; ++i) w.cmc(Color::index(static_cast<std::uint8_t>(i)));
  w.b(true).b(false).b(true);
  for (int i = 4; i <= 6; ++i) w.cmc(Color::index(static_cast<std::uint8_t>(i)));
  // 0xFFF7 reads as alignment -9.
  w.bs(1).bs(5).bs(0xFFF7);
  w.handle(5, 0x11).handle(5, 0).handle(5, 0x12);
  w.bd(1.0).bd(2.0).bd(3.0);
  // Border colours at positions 0, 16 and 17 (bit 18 reads nothing), line weights, visibility.
  w.b(true).bl(0x70001).cmc(Color::index(7)).cmc(Color::index(8)).cmc(Color::index(9));
  // Mask 0x6 reads two line weights: -2 builds as by_block, 25 as a weight of 25.
  w.b(true).bl(0x6).bs(0xFFFE).bs(25);
  // Visibility mask 0x3: 0 reads as not visible, 1 as visible.
  w.b(true).bl(0x3).bs(0).bs(1);
  w.bd(kSentinel);
  const AcadTable t = build_acad_table(read_back(w), EntityCommon{});
  ASSERT_TRUE(t.overrides.has_value());
  const TableOverrides& o = *t.overrides;
  EXPECT_TRUE(t.has_table_overrides);
  EXPECT_EQ(o.flags, 0x7FFFFFu);
  EXPECT_EQ(o.title_suppressed, true);
  EXPECT_EQ(o.header_suppressed, std::nullopt);
  EXPECT_EQ(o.flow_direction, 1);
  EXPECT_EQ(o.horizontal_cell_margin, 0.5);
  EXPECT_EQ(o.vertical_cell_margin, 0.75);
  EXPECT_EQ(o.text_colors, (std::vector<Color>{Color::index(1), Color::index(2), Color::index(3)}));
  EXPECT_EQ(o.fill_none_flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(o.fill_colors, (std::vector<Color>{Color::index(4), Color::index(5), Color::index(6)}));
  EXPECT_EQ(o.alignments, (std::vector<std::int16_t>{1, 5, -9}));
  EXPECT_EQ(o.text_style_handles, (std::vector<Handle>{0x11, 0, 0x12}));
  EXPECT_EQ(o.text_heights, (std::vector<double>{1.0, 2.0, 3.0}));
  ASSERT_TRUE(t.border_color_overrides.has_value());
  EXPECT_EQ(t.border_color_overrides->colors, (std::vector<Color>{Color::index(7), Color::index(8), Color::index(9)}));
  EXPECT_EQ(t.border_color_overrides->mask, 0x30001u);
  EXPECT_EQ(t.border_line_weight_overrides->line_weights, (std::vector<LineWeight>{LineWeight::by_block(), LineWeight::of(25)}));
  EXPECT_EQ(t.border_line_weight_overrides->mask, 0x6u);
  EXPECT_EQ(t.border_visibility_overrides->visible, (std::vector<bool>{false, true}));
  EXPECT_TRUE(t.has_border_color_overrides && t.has_border_line_weight_overrides && t.has_border_visibility_overrides);
}

TEST(TableEntityReader, TitleAndHeaderColoursOnly) {
  BitWriter w = entity_writer(kR2004);
  write_older_head(w, 0, 0);
  // Bits 0x20 and 0x40 each read one text colour, so exactly two colours come back before the
  // three clear border bits.
  w.b(true).bl(0x60).cmc(Color::index(1)).cmc(Color::index(2)).b(false).b(false).b(false).bd(kSentinel);
  const TableEntityRecord r = read_back(w);
  EXPECT_EQ(r.table_overrides->text_colors, (std::vector<Color>{Color::index(1), Color::index(2)}));
}

// From R2004 an insert part with attributes is followed by the count of its owned records.
TEST(TableEntityReader, AttributeCountFromR2004) {
  for (const DwgVersion v : {DwgVersion::AC1015, kR2004, DwgVersion::AC1024}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    write_insert(w, 0x4F3, true);
    // From R2004 a set attribute flag is followed by the count of owned records; R2000 has none.
    if (v >= kR2004) w.bl(3);
    if (v >= DwgVersion::AC1024) {
      w.rc(0).handle(5, 0).bl(0).b(false);
      testing_support::write_table_content(w, TableContent{});
      w.bs(38).bd3({1, 0, 0}).bl(0).bl(0);
    } else {
      // The older layout with value flag 0, an empty grid, style handle 0 and four clear override
      // bits.
      w.bs(0).bd3({1, 0, 0}).bl(0).bl(0).handle(5, 0);
      write_no_overrides(w);
    }
    w.bd(kSentinel);
    EXPECT_TRUE(read_back(w).insert.has_attributes);
  }
}

// A 50-byte older record claiming 100000 by 100000 cells ends at once.
TEST(TableEntityReader, ClaimedGridLargerThanTheRecord) {
  for (const DwgVersion v : {DwgVersion::AC1015, kR2007}) {
    BitWriter w = entity_writer(v);
    write_insert(w, 0x4F3);
    // The record claims 100000 by 100000 cells but holds only the 20 widths that follow.
    w.bs(0).bd3({1, 0, 0}).bl(100000).bl(100000);
    for (int i = 0; i < 20; ++i) w.bd(1.0);
    const testing_support::WrittenRecord record = w.finish_record(500);
    ASSERT_LE(record.body.size(), 60u);
    const auto start = std::chrono::steady_clock::now();
    RecordStreams s = open_entity_record(record, v);
    const TableEntityRecord r = read_table_entity(s, kind_of(v), v);
    // The reader must return quickly instead of working through the claimed grid.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // All 20 written widths are read, yet no more columns than four per body byte.
    EXPECT_GE(r.content.columns.size(), 20u);
    EXPECT_LE(r.content.columns.size(), record.body.size() * 4);
    std::size_t cells = 0;
    for (const TableRow& row : r.content.rows) cells += row.cells.size();
    // Rows and cells together are bounded the same way, so the reader stops growing them once the
    // stream runs out.
    EXPECT_LE(r.content.rows.size() + cells, record.body.size() * 4);
  }
}

TEST(TableEntityReader, CutRecordsReadWithoutFailing) {
  std::vector<BitWriter> writers;
  for (const DwgVersion v : {kR2004, kR2007}) {
    BitWriter w = entity_writer(v);
    // A 2 x 2 grid: a text cell, a block cell with every override, two more text cells, then table
    // and border overrides.
    write_older_head(w, 2, 2);
    write_text_cell(w, "a");
    write_older_cell_head(w, 2, 0x71);
    w.bd(2.0).b(true).bs(1).handle(5, 0x72).bs(1).text("A");
    w.b(true).bl(0x3FFF).rc(1).bs(1).b(false).cmc(Color::index(1)).cmc(Color::index(2)).handle(5, 0x11).bd(3.5);
    for (int i = 0; i < 4; ++i) w.cmc(Color::index(3)).bs(30).bs(1);
    if (v == kR2007) w.bl(0).bl(0).bl(1).bl(5).bl(0).text("").text("");
    write_text_cell(w, "b");
    write_text_cell(w, "c");
    w.b(true).bl(0x60).cmc(Color::index(1)).cmc(Color::index(2));
    w.b(true).bl(0x3).cmc(Color::index(7)).cmc(Color::index(8)).b(true).bl(1).bs(5).b(true).bl(1).bs(1);
    writers.push_back(w);
  }
  BitWriter current = entity_writer(DwgVersion::AC1032);
  write_insert(current, 0x4F3);
  current.rc(7).handle(5, 0x4F4).bl(11).bl(5);
  testing_support::write_table_content(current, testing_support::sample_table_content(true));
  // An R2018 record with break word 1, one break height and, below, one row range.
  current.bs(6).bd3({0, 1, 0}).bl(1).bl(3).bl(2).bd(2.5).bl(8).bl(9).bl(1).bd3({1, 1, 0}).bd(20.0).bl(2);
  current.bl(1).bd3({0, 0, 0}).bl(0).bl(4);
  writers.push_back(current);
  for (const BitWriter& w : writers) {
    SCOPED_TRACE(version_name(w.version()));
    const testing_support::WrittenRecord record = w.finish_record(500);
    // For each cut record that for_each_cut yields, reading and building must return, and never
    // with more than the 2 rows written.
    testing_support::for_each_cut(record, w.version(), [&](RecordStreams& s, std::size_t) {
      const AcadTable t = build_acad_table(read_table_entity(s, kind_of(w.version()), w.version()), EntityCommon{});
      EXPECT_LE(t.content.rows.size(), 2u);
    });
  }
}

}  // namespace
}  // namespace quillmar
