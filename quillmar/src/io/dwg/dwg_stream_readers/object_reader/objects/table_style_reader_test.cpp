/*
 * Tests read_table_style by writing TABLESTYLE records in both layouts with a BitWriter and
 * reading them back. Helpers write row styles for records before R2010 and cell styles for R2010+
 * records, using fixed values that the assertions refer to. read_back also checks that a double
 * sentinel written after the payload is the next value, so each test shows the reader consumed
 * exactly the record. Further tests cover flow direction, line weights, out-of-range alignments,
 * the cap on cell styles, and records cut at every length.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/table_style_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::kind_of;
using testing_support::object_writer;
using testing_support::open_object_record;

// Written after the payload. read_back expects it as the next double, so the reader must stop
// exactly at the payload's end.
constexpr double kSentinel = 4321.25;
constexpr DwgVersion kR2010 = DwgVersion::AC1024;

// A row style before R2010: text style, height, alignment, colours, fill, six borders, and for
// R2007 the data type, unit type and format text.
void write_row_style(BitWriter& w, double height, std::uint16_t alignment, std::uint16_t weight = 0xFFFF) {
  // Text style 0x11, colours 1 and 2, and a fill bit of true, which the older-layout test checks
  // on the first row style.
  w.handle(5, 0x11).bd(height).bs(alignment).cmc_value(Color::index(1)).cmc_value(Color::index(2)).b(true);
  // Six borders, each with a weight, a visibility bit and colour 10 + i. Border 2 is written
  // hidden, so it reads as invisible, and border 5 has colour 15.
  for (int i = 0; i < 6; ++i) w.bs(weight).b(i != 2).cmc_value(Color::index(static_cast<std::uint8_t>(10 + i)));
  // Only AC1021 records get the extras, which the reader reads for the AC21 kind.
  if (w.version() == DwgVersion::AC1021) w.bl(4).bl(2).text("%lu2");
}

void write_older_style(BitWriter& w, std::uint16_t flow, std::uint16_t weight = 0xFFFF) {
  // Flags 3, margins 1.5 and 2.5, title suppressed and header not.
  w.text("Standard").bs(flow).bs(3).bd(1.5).bd(2.5).b(true).b(false);
  // Heights 1, 2 and 3 with alignments 1, 12 and 9. Only the first row style takes the given
  // weight; the others get 0xFFFF.
  write_row_style(w, 1.0, 1, weight);
  write_row_style(w, 2.0, 12);
  write_row_style(w, 3.0, 9);
}

// A cell style of R2010+ records; `borders` are (edge flags, spacing) pairs, `border_count` the
// count written in front of them.
void write_cell_style(BitWriter& w, std::uint16_t data_flags, const std::vector<std::pair<int, double>>& borders,
                      std::int32_t alignment = 4, std::optional<std::int32_t> border_count = std::nullopt) {
  w.bl(1).bs(data_flags);
  if (data_flags != 0) {
    // Override 2, merge 3, background colour 5, layout 1, two zero format words, data type 2, unit
    // type 4, the format text, then rotation 0 and block scale 1.
    w.bl(2).bl(3).cmc_value(Color::index(5)).bl(1).bl(0).bl(0).bl(2).bl(4).text("%lu2").bd(0).bd(1);
    // Alignment, content colour 6, text style 0x11, height 2.5, and margin flags 1, so the six
    // margins 1 to 6 follow.
    w.bl(alignment).cmc_value(Color::index(6)).handle(5, 0x11).bd(2.5).bs(1);
    for (int i = 1; i <= 6; ++i) w.bd(i);
    // A count that differs from the border list lets a test write more borders than the reader
    // keeps.
    w.bl(border_count.value_or(static_cast<std::int32_t>(borders.size())));
    for (const auto& [edges, spacing] : borders) {
      w.bl(edges);
      // Overrides 7, line kind 2, colour 3, weight -2, linetype 0x15, visibility 0 and the
      // spacing. A border with edges 0 gets only its flags, matching what the reader reads.
      if (edges != 0) w.bl(7).bl(2).cmc_value(Color::index(3)).bl(-2).handle(5, 0x15).bl(0).bd(spacing);
    }
  }
  // Id 9, class 1 and the name Data are written whether or not the data flags are 0.
  w.bl(9).bl(1).text("Data");
}

TableStyle read_back(const BitWriter& w) {
  RecordStreams s = open_object_record(w.finish_record(506), w.version());
  TableStyle style = read_table_style(s, kind_of(w.version()));
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  return style;
}

TEST(TableStyleReader, OlderLayout) {
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1015, DwgVersion::AC1018, DwgVersion::AC1021}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = object_writer(v, 0x29B);
    // Weight 0xFFFE on the first row style reads as by-block; the 0xFFFF of the other row styles
    // reads as by-layer.
    write_older_style(w, 1, 0xFFFE);
    w.bd(kSentinel);
    const TableStyle s = read_back(w);
    EXPECT_EQ(s.description, "Standard");
    EXPECT_EQ(s.flow_up, 1);
    EXPECT_EQ(s.flags, 3);
    EXPECT_EQ(s.horizontal_margin, 1.5);
    EXPECT_EQ(s.vertical_margin, 2.5);
    EXPECT_EQ(s.title_suppressed, 1);
    EXPECT_EQ(s.header_suppressed, 0);
    // Read first, second, third: slots 0, 2, 1; an alignment of 12 reads as 5.
    EXPECT_EQ(s.row_styles[0].text_height, 1.0);
    EXPECT_EQ(s.row_styles[2].text_height, 2.0);
    EXPECT_EQ(s.row_styles[2].alignment, 5);
    EXPECT_EQ(s.row_styles[1].text_height, 3.0);
    EXPECT_EQ(s.row_styles[1].alignment, 9);
    const TableRowStyle& first = s.row_styles[0];
    EXPECT_EQ(first.text_style_handle, Handle{0x11});
    EXPECT_EQ(first.text_color, Color::index(1));
    EXPECT_EQ(first.fill_color, Color::index(2));
    EXPECT_EQ(first.fill_flag, 1);
    EXPECT_EQ(first.borders[0].line_weight, LineWeight::by_block());
    EXPECT_EQ(s.row_styles[1].borders[0].line_weight, LineWeight::by_layer());
    EXPECT_EQ(first.borders[2].invisible, 1);
    EXPECT_EQ(first.borders[3].invisible, 0);
    EXPECT_EQ(first.borders[5].color, Color::index(15));
    // Only R2007 row styles carry the data type, unit type and format text.
    EXPECT_EQ(first.data_type, v == DwgVersion::AC1021 ? 4 : 512);
    EXPECT_EQ(first.unit_type, v == DwgVersion::AC1021 ? 2 : 0);
    EXPECT_EQ(first.format_text, v == DwgVersion::AC1021 ? "%lu2" : "");
    EXPECT_FALSE(s.cell_style.has_value());
  }
}

TEST(TableStyleReader, FlowDirectionAndLineWeights) {
  BitWriter w = object_writer(DwgVersion::AC1018, 0x29B);
  // Flow 2 is not 1, so flow_up reads 0. Weight 35 lands on each border of the first row style.
  write_older_style(w, 2, 35);
  w.bd(kSentinel);
  const TableStyle s = read_back(w);
  EXPECT_EQ(s.flow_up, 0);
  EXPECT_EQ(s.row_styles[0].borders[4].line_weight, LineWeight::of(35));
}

TEST(TableStyleReader, CurrentLayout) {
  for (const DwgVersion v : {kR2010, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = object_writer(v, 0x29B);
    // Version byte 1, the description, values 8 and 101, and record handle 0x2A0.
    w.rc(1).text("Standard").bl(8).bl(101).handle(5, 0x2A0);
    // Six borders under a count of 7. The reader caps at six, so the stream stays aligned for what
    // follows. Edges 0, 3 and 64 are read but not copied into the row style.
    write_cell_style(w, 1, {{8, 1.0}, {3, 2.0}, {1, 3.0}, {1, 4.0}, {0, 0.0}, {64, 0.0}}, 4, 7);
    // Two further cell styles with ids 11 and 12, the first with data flags 0.
    w.bl(2).bl(11);
    write_cell_style(w, 0, {});
    w.bl(12);
    write_cell_style(w, 1, {});
    w.bd(kSentinel);
    const TableStyle s = read_back(w);
    EXPECT_EQ(s.version_byte, 1);
    EXPECT_EQ(s.description, "Standard");
    EXPECT_EQ(s.value_1, 8);
    EXPECT_EQ(s.value_2, 101);
    EXPECT_EQ(s.record_handle, 0x2A0u);
    ASSERT_TRUE(s.cell_style.has_value());
    // A border count of 7 reads 6 borders.
    EXPECT_EQ(s.cell_style->borders.size(), 6u);
    EXPECT_EQ(s.cell_style->name, "Data");
    EXPECT_EQ(s.cell_style->cell_class, 1);
    // The first two margins, swapped.
    EXPECT_EQ(s.horizontal_margin, 2.0);
    EXPECT_EQ(s.vertical_margin, 1.0);
    const TableRowStyle& row = s.row_styles[0];
    EXPECT_EQ(row.format_text, "%lu2");
    EXPECT_EQ(row.alignment, 4);
    EXPECT_EQ(row.text_height, 2.5);
    EXPECT_EQ(row.text_color, Color::index(6));
    EXPECT_EQ(row.fill_color, Color::index(5));
    EXPECT_EQ(row.data_type, 2);
    EXPECT_EQ(row.unit_type, 4);
    EXPECT_EQ(row.text_style_handle, Handle{0x11});
    EXPECT_EQ(row.fill_flag, 1);
    // Edge 8 fills slot 0, edge 1 slot 2 (the later one wins); edge 3 copies nothing.
    EXPECT_EQ(row.borders[0].spacing, 1.0);
    EXPECT_EQ(row.borders[0].line_weight, LineWeight::by_block());
    EXPECT_EQ(row.borders[0].line_kind, 2);
    EXPECT_EQ(row.borders[0].overrides, 7);
    EXPECT_EQ(row.borders[0].invisible, 1);
    // The border's linetype handle 0x15 is not carried into the row style.
    EXPECT_EQ(row.borders[0].linetype_handle, 0u);
    EXPECT_EQ(row.borders[2].spacing, 4.0);
    EXPECT_EQ(row.borders[1].spacing, 0.0);
    // No border names edge 2, so slot 1 keeps its default colour.
    EXPECT_EQ(row.borders[1].color, Color::by_block());
    // The further cell styles; one with data flags 0 holds only its type, id, class and name.
    ASSERT_EQ(s.cell_styles.size(), 2u);
    EXPECT_EQ(s.cell_styles[0].first, 11);
    EXPECT_EQ(s.cell_styles[0].second.data_flags, 0);
    EXPECT_EQ(s.cell_styles[0].second.id, 9);
    EXPECT_EQ(s.cell_styles[0].second.name, "Data");
    // With data flags 0 nothing sets the height, so 0.18 is the value the style starts with.
    EXPECT_EQ(s.cell_styles[0].second.text_height, 0.18);
    EXPECT_EQ(s.cell_styles[1].first, 12);
  }
}

TEST(TableStyleReader, AlignmentOutsideOneToNineAndManyCellStyles) {
  BitWriter w = object_writer(kR2010, 0x29B);
  w.rc(0).text("").bl(0).bl(0).handle(5, 0);
  // Alignment 10 lies outside 1 to 9 and reads as 5.
  write_cell_style(w, 1, {}, 10);
  // Writes 100 further styles with ids 0 to 99. Only the first 64 are read, and the last one kept
  // has id 63.
  w.bl(100);
  for (int i = 0; i < 100; ++i) {
    w.bl(i);
    write_cell_style(w, 0, {});
  }
  // Read without read_back, because the 36 unread styles stay in the stream and no sentinel would
  // come next.
  const TableStyle s = [&] {
    RecordStreams streams = open_object_record(w.finish_record(506), kR2010);
    return read_table_style(streams, StreamReaderKind::AC24);
  }();
  EXPECT_EQ(s.row_styles[0].alignment, 5);
  ASSERT_EQ(s.cell_styles.size(), 64u);
  EXPECT_EQ(s.cell_styles[63].first, 63);
}

TEST(TableStyleReader, CutRecordsReadWithoutFailing) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1021, DwgVersion::AC1032}) {
    BitWriter w = object_writer(v, 0x29B);
    if (v < kR2010) {
      write_older_style(w, 1);
    } else {
      w.rc(1).text("Standard").bl(8).bl(101).handle(5, 0x2A0);
      write_cell_style(w, 1, {{8, 1.0}, {16, 5.0}});
      w.bl(1).bl(11);
      write_cell_style(w, 1, {{1, 1.0}});
    }
    const testing_support::WrittenRecord record = w.finish_record(506);
    // Every cut, from an empty body to the full one, must read without failing. Only one further
    // cell style was written, so at most one comes back.
    for (std::size_t cut = 0; cut <= record.body.size(); ++cut) {
      RecordStreams s = testing_support::open_cut_object_record(record, v, cut);
      const TableStyle style = read_table_style(s, kind_of(v));
      EXPECT_LE(style.cell_styles.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace quillmar
