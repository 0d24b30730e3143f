/*
 * Decodes TABLESTYLE records and their cell styles, taking colours, texts and handles through
 * RecordStreams. read_table_style branches on the stream kind. Before AC24 it reads flags, margins
 * and three row styles through read_table_style_cell_part. From AC24 on it reads the table's own
 * cell style with read_cell_style, derives the margins and the first row style from it through
 * copy_into_row_style, and then reads an id and a cell style for each further entry. Counts are
 * clamped, and alignments outside 1 to 9 fall back to 5.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/table_style_reader.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

namespace {

// Alignments are 1 to 9 (top left to bottom right); any other value reads as 5 (middle centre).
std::uint16_t alignment_or_middle(std::int64_t value) {
  return value >= 1 && value <= 9 ? static_cast<std::uint16_t>(value) : 5;
}

// Only the low 16 bits of the BL are used as the line weight code. For example, a stored -2
// becomes 0xFFFE, which the tests expect to read as by-block.
LineWeight style_line_weight(std::int64_t word) {
  return LineWeight::from_code(static_cast<std::uint16_t>(word & 0xFFFF));
}

// With edge flags 0 the border holds only its flags, and no further field is read.
CellBorder read_cell_style_border(RecordStreams& streams) {
  BitReader& main = streams.main;
  CellBorder border;
  border.edge_flags = main.read_bit_long();
  if (border.edge_flags == 0) return border;
  border.overrides = main.read_bit_long();
  // Any line kind other than 2 is stored as 1.
  border.line_kind = main.read_bit_long() == 2 ? 2 : 1;
  border.color = streams.read_cmc_colour();
  border.line_weight = style_line_weight(main.read_bit_long());
  border.linetype_handle = streams.read_handle_reference();
  // The stored value is inverted: 0 means invisible, and any other value means visible.
  border.invisible = main.read_bit_long() == 0 ? 1 : 0;
  border.spacing = main.read_bit_double();
  return border;
}

// The row-style slot of a table cell style's border, by the one edge bit it has (0 to 5).
constexpr std::array<std::size_t, 6> kBorderSlotOfEdgeBit = {2, 1, 3, 0, 4, 5};

// The table's own cell style of an R2010+ record, copied into the first row style.
void copy_into_row_style(const CellStyle& cell, TableRowStyle& row) {
  row.format_text = cell.value_format;
  row.alignment = alignment_or_middle(cell.alignment);
  row.text_height = cell.text_height;
  row.text_color = cell.content_colour;
  row.fill_color = cell.background_colour;
  row.data_type = cell.value_data_type;
  row.unit_type = cell.value_unit_type;
  row.text_style_handle = present_when_non_zero(cell.text_style);
  // The fill flag comes from the style's data flags, not from a stored fill bit.
  row.fill_flag = cell.data_flags != 0 ? 1 : 0;
  for (const CellBorder& border : cell.borders) {
    const auto edges = static_cast<std::uint32_t>(border.edge_flags);
    // Only borders naming exactly one edge bit from 0x1 to 0x20 are copied. A value of 0, a
    // combination such as 3, and 0x40 or higher are skipped. A later border for the same edge
    // overwrites an earlier one.
    if (!std::has_single_bit(edges) || edges > 0x20) continue;
    // countr_zero gives the bit index. Edges 8 has index 3 and fills slot 0; edges 1 has index 0
    // and fills slot 2. The linetype handle is not copied.
    CellBorder& slot = row.borders[kBorderSlotOfEdgeBit[std::countr_zero(edges)]];
    slot.spacing = border.spacing;
    slot.line_weight = border.line_weight;
    slot.color = border.color;
    slot.overrides = border.overrides;
    slot.line_kind = border.line_kind;
    slot.invisible = border.invisible;
  }
}

}  // namespace

CellStyle read_cell_style(RecordStreams& streams) {
  BitReader& main = streams.main;
  CellStyle style;
  style.style_type = main.read_bit_long();
  style.data_flags = main.read_bit_short();
  // Data flags of 0 skip the whole formatting block. The id, class and name below are read in
  // either case.
  if (style.data_flags != 0) {
    style.override_flags = main.read_bit_long();
    style.merge_flags = main.read_bit_long();
    style.background_colour = streams.read_cmc_colour();
    style.content_layout = main.read_bit_long();
    style.format_override_flags = main.read_bit_long();
    style.format_flags = main.read_bit_long();
    style.value_data_type = main.read_bit_long();
    style.value_unit_type = main.read_bit_long();
    style.value_format = streams.read_text();
    style.rotation = main.read_bit_double();
    style.block_scale = main.read_bit_double();
    style.alignment = main.read_bit_long();
    style.content_colour = streams.read_cmc_colour();
    style.text_style = streams.read_handle_reference();
    style.text_height = main.read_bit_double();
    style.margin_flags = main.read_bit_short();
    // Margins are read only when the margin flags are non-zero; otherwise they keep the values the
    // style starts with.
    if (style.margin_flags != 0) {
      for (double& margin : style.margins) margin = main.read_bit_double();
    }
    // The border count is clamped and then capped at six. A stored 7, for example, reads six
    // borders and leaves anything after them in the stream.
    const std::size_t count = std::min(clamp_entity_count(main.read_bit_long()), kMaxCellStyleBorders);
    style.borders.reserve(count);
    for (std::size_t i = 0; i < count; ++i) style.borders.push_back(read_cell_style_border(streams));
  }
  style.id = main.read_bit_long();
  style.cell_class = main.read_bit_long();
  style.name = streams.read_text();
  return style;
}

TableRowStyle read_table_style_cell_part(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  TableRowStyle row;
  row.text_style_handle = present_when_non_zero(streams.read_handle_reference());
  row.text_height = main.read_bit_double();
  // The short is read as signed, so 0xFFFF becomes -1 and falls back to 5 like any other value
  // outside 1 to 9.
  row.alignment = alignment_or_middle(static_cast<std::int16_t>(main.read_bit_short()));
  row.text_color = streams.read_cmc_colour();
  row.fill_color = streams.read_cmc_colour();
  row.fill_flag = main.read_bit() ? 1 : 0;
  for (CellBorder& border : row.borders) {
    // Here the weight is a bit short used whole as the code, unlike the BL that R2010+ borders
    // mask.
    border.line_weight = LineWeight::from_code(main.read_bit_short());
    // A set bit means visible, so invisible is its inverse.
    border.invisible = main.read_bit() ? 0 : 1;
    border.color = streams.read_cmc_colour();
  }
  // Only AC21 streams carry the data type, unit type and format text; other kinds keep the
  // defaults.
  if (kind == StreamReaderKind::AC21) {
    row.data_type = main.read_bit_long();
    row.unit_type = main.read_bit_long();
    row.format_text = streams.read_text();
  }
  return row;
}

TableStyle read_table_style(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  TableStyle style = TableStyle::make("");
  // Kinds below AC24 use the older layout and return before any cell style is read, so cell_style
  // stays empty.
  if (kind < StreamReaderKind::AC24) {
    style.description = streams.read_text();
    // Only a stored 1 means flow up; 2 or any other value reads as 0.
    style.flow_up = main.read_bit_short() == 1 ? 1 : 0;
    style.flags = main.read_bit_short();
    style.horizontal_margin = main.read_bit_double();
    style.vertical_margin = main.read_bit_double();
    style.title_suppressed = main.read_bit() ? 1 : 0;
    style.header_suppressed = main.read_bit() ? 1 : 0;
    // The records hold the row styles in the order first, third, second.
    for (const std::size_t slot : {0, 2, 1}) style.row_styles[slot] = read_table_style_cell_part(streams, kind);
    return style;
  }
  style.version_byte = main.read_raw_char();
  style.description = streams.read_text();
  style.value_1 = main.read_bit_long();
  style.value_2 = main.read_bit_long();
  style.record_handle = streams.read_handle_reference();
  const CellStyle& own = style.cell_style.emplace(read_cell_style(streams));
  // Margin index 1 becomes the horizontal margin and index 0 the vertical one. With margins 1 to
  // 6, that gives 2 and 1.
  style.horizontal_margin = own.margins[1];
  style.vertical_margin = own.margins[0];
  copy_into_row_style(own, style.row_styles[0]);
  // At most 64 further cell styles are read; any beyond that stay unread in the stream.
  const std::size_t count = std::min(clamp_entity_count(main.read_bit_long()), kMaxTableStyleCellStyles);
  style.cell_styles.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Each further cell style is preceded by its BL id, which is kept as the pair's first member.
    const std::int32_t id = main.read_bit_long();
    style.cell_styles.emplace_back(id, read_cell_style(streams));
  }
  return style;
}

}  // namespace quillmar
