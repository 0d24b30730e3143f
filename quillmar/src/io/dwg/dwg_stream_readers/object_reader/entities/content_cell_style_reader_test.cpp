/*
 * Tests for the cell-style reader. Each case writes a style followed by a sentinel double, and
 * read_back checks that the sentinel is the next value, so the reader must consume exactly the
 * style's bits. Round trips of a sample style and of an absent one run in every version. A table
 * of edge cases covers the kind word, margin flags, edge words, repeated and inner borders, 16-bit
 * words and background fill.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/content_cell_style_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "table_record_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::open_entity_record;

// Written after every style. Reading it back right after the reader shows that no bits were left
// unread or over-read.
constexpr double kSentinel = 4321.25;
constexpr DwgVersion kVersion = DwgVersion::AC1024;

// Defaults to AC1024. The sentinel check is a non-fatal expectation, so a misaligned read still
// returns the style for the caller's checks.
std::optional<ContentCellStyle> read_back(const std::function<void(BitWriter&)>& write, DwgVersion v = kVersion) {
  BitWriter w = entity_writer(v);
  write(w);
  w.bd(kSentinel);
  RecordStreams s = open_entity_record(w.finish_record(500), v);
  std::optional<ContentCellStyle> style = read_content_cell_style(s);
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  return style;
}

// A present style up to its border count: kind word, data flags 1, default values, no margins.
void write_head(BitWriter& w, std::int32_t kind_word, Color background = Color::by_block()) {
  // Data flags 1 make the style present. Overrides, merge flags and layout are 0, followed by a
  // default content format and margin flags 0.
  w.bl(kind_word).bs(1).bl(0).bl(0).cmc_value(background).bl(0);
  testing_support::write_content_format(w, ContentFormat{});
  w.bs(0);
}

// A border entry after its edge word.
void write_border(BitWriter& w, std::int32_t type_word, std::int32_t weight_word, double spacing = 0.0) {
  // Override flags 0, the type word, a ByBlock colour and the weight word. Then linetype handle 0,
  // which the reader keeps absent, the visible flag 0, and a spacing the cases use to tell borders
  // apart.
  w.bl(0).bl(type_word).cmc_value(Color::by_block()).bl(weight_word).handle(5, 0).bl(0).bd(spacing);
}

TEST(ContentCellStyleReader, ReadsBackInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const ContentCellStyle style = testing_support::sample_cell_style();
    EXPECT_EQ(read_back([&](BitWriter& w) { testing_support::write_content_cell_style(w, style); }, v), style);
    EXPECT_EQ(read_back([&](BitWriter& w) { testing_support::write_content_cell_style(w, std::nullopt); }, v),
              std::nullopt);
  }
}

TEST(ContentCellStyleReader, EdgeCases) {
  struct Case {
    std::string label;
    std::function<void(BitWriter&)> write;
    std::function<void(const ContentCellStyle&)> check;
  };
  const std::vector<Case> cases = {
      {"kind word 7 is a cell style", [](BitWriter& w) { write_head(w, 7); w.bl(0); },
       [](const ContentCellStyle& s) { EXPECT_EQ(s.kind, CellStyleKind::Cell); }},
      {"kind word 258 is a row style by its low byte", [](BitWriter& w) { write_head(w, 258); w.bl(0); },
       [](const ContentCellStyle& s) { EXPECT_EQ(s.kind, CellStyleKind::Row); }},
      {"margin flags 2 read no margin",
       [](BitWriter& w) {
         // Written by hand instead of with write_head, so the margin short can be 2. Bit 0 is
         // clear, so no margin doubles follow and the border count 0 comes next.
         w.bl(1).bs(1).bl(0).bl(0).cmc_value(Color::by_block()).bl(0);
         testing_support::write_content_format(w, ContentFormat{});
         w.bs(2).bl(0);
       },
       [](const ContentCellStyle& s) {
         EXPECT_EQ(s.margin_override_flags, 2);
         // With no margins read, the fields keep the style defaults: 0.06 for margins and 0 for
         // spacing.
         EXPECT_EQ(s.vertical_margin, 0.06);
         EXPECT_EQ(s.right_margin, 0.06);
         EXPECT_EQ(s.horizontal_spacing, 0.0);
       }},
      {"edge words 3 and 64 read only themselves",
       [](BitWriter& w) {
         write_head(w, 1);
         // Border count 3, then edge words 3 and 64, each skipped alone, then edge 4 with a real
         // border; only the bottom border gets data.
         w.bl(3).bl(3).bl(64).bl(4);
         write_border(w, 2, 50);
       },
       [](const ContentCellStyle& s) {
         EXPECT_EQ(s.edge_flags, 4u);
         EXPECT_EQ(s.bottom_border.border_type, 2);
         EXPECT_EQ(s.bottom_border.line_weight, LineWeight::of(50));
         EXPECT_EQ(s.top_border, ContentCellBorder{});
       }},
      {"a later border of an edge replaces an earlier one",
       [](BitWriter& w) {
         write_head(w, 1);
         // Two entries for edge 1, with spacing 1.0 then 2.0. The later entry wins, and the bit is
         // set only once.
         w.bl(2).bl(1);
         write_border(w, 1, -1, 1.0);
         w.bl(1);
         write_border(w, 1, -1, 2.0);
       },
       [](const ContentCellStyle& s) {
         EXPECT_EQ(s.edge_flags, 1u);
         EXPECT_EQ(s.top_border.double_line_spacing, 2.0);
       }},
      {"inner borders 16, 32, 16 in order",
       [](BitWriter& w) {
         write_head(w, 1);
         w.bl(3);
         for (const std::int32_t edge : {16, 32, 16}) {
           w.bl(edge);
           // Each inner border's spacing equals its edge word, so the order can be checked.
           write_border(w, 1, -1, edge);
         }
       },
       [](const ContentCellStyle& s) {
         EXPECT_EQ(s.edge_flags, 48u);
         ASSERT_EQ(s.inner_borders.size(), 3u);
         EXPECT_EQ(s.inner_borders[0].edge_flags, 16u);
         EXPECT_EQ(s.inner_borders[1].edge_flags, 32u);
         EXPECT_EQ(s.inner_borders[2].border.double_line_spacing, 16.0);
       }},
      {"border type and line weight words by their low 16 bits",
       [](BitWriter& w) {
         write_head(w, 1);
         w.bl(4).bl(1);
         // 0x10002 has low 16 bits 2, giving type 2, and weight -2 is 0xFFFE, ByBlock. Type 3
         // gives 1, and 0x1FFFF truncates to 0xFFFF, ByLayer. -3 is Default, and 0x7FFF0032 keeps
         // only 50.
         write_border(w, 0x10002, -2);
         w.bl(2);
         write_border(w, 3, 0x1FFFF);
         w.bl(4);
         write_border(w, 2, -3);
         w.bl(8);
         write_border(w, 0, 0x7FFF0032);
       },
       [](const ContentCellStyle& s) {
         EXPECT_EQ(s.top_border.border_type, 2);
         EXPECT_EQ(s.top_border.line_weight, LineWeight::by_block());
         EXPECT_EQ(s.right_border.border_type, 1);
         EXPECT_EQ(s.right_border.line_weight, LineWeight::by_layer());
         EXPECT_EQ(s.bottom_border.line_weight, LineWeight::default_weight());
         EXPECT_EQ(s.left_border.line_weight, LineWeight::of(50));
       }},
      {"a background of None is filled", [](BitWriter& w) { write_head(w, 1, Color::none()); w.bl(0); },
       [](const ContentCellStyle& s) { EXPECT_TRUE(s.is_background_filled); }},
      {"a background of ByBlock is not", [](BitWriter& w) { write_head(w, 1); w.bl(0); },
       [](const ContentCellStyle& s) {
         EXPECT_FALSE(s.is_background_filled);
         EXPECT_EQ(s.format, ContentFormat{});  // text style handle 0 is absent
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<ContentCellStyle> style = read_back(c.write);
    ASSERT_TRUE(style.has_value());
    c.check(*style);
  }
}

// Data flags 0 end the style after the kind word and the flags, whatever the kind word.
TEST(ContentCellStyleReader, DataFlagsZeroReadOnlyTwoValues) {
  // Kind word 5 would be a valid kind, yet data flags 0 still end the style after two values. The
  // sentinel check shows that nothing more was read.
  EXPECT_EQ(read_back([](BitWriter& w) { w.bl(5).bs(0); }), std::nullopt);
}

}  // namespace
}  // namespace quillmar
