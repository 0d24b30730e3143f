/*
 * Reads a table cell style from the main stream in a fixed order: the kind word, data flags,
 * override and merge flags, background colour, layout, content format, optional margins and then
 * the border list. A data-flags short of 0 ends the read with no style, after only two values.
 * Borders come as a list of edge words, each followed by a border entry. An entry goes to one of
 * four outer fields or is appended as an inner border, and each accepted edge ORs its bit into
 * edge_flags.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/content_cell_style_reader.hpp"

#include <bit>

#include "io/dwg/dwg_stream_readers/object_reader/entities/table_cell_reader.hpp"

namespace quillmar {

namespace {

// The low six edge flags: top, right, bottom, left, inside vertical, inside horizontal.
constexpr std::uint32_t kKnownEdges = 0x3F;

// Only the low byte decides: 258 has low byte 2 and maps to kind 2, while 7 or 0 fall back to
// Cell.
CellStyleKind cell_style_kind(std::int32_t word) {
  const auto low = static_cast<std::uint8_t>(word & 0xFF);
  return low >= 1 && low <= 5 ? static_cast<CellStyleKind>(low) : CellStyleKind::Cell;
}

ContentCellBorder read_border(RecordStreams& streams) {
  BitReader& main = streams.main;
  ContentCellBorder border;
  border.property_overrides = static_cast<std::uint32_t>(main.read_bit_long());
  // Only a low 16-bit value of 2 gives type 2, so 0x10002 still gives 2; every other value, such
  // as 0 or 3, becomes 1.
  border.border_type = (main.read_bit_long() & 0xFFFF) == 2 ? 2 : 1;
  border.color = streams.read_cmc_colour();
  border.line_weight = content_line_weight(main.read_bit_long());
  border.linetype_handle = present_when_non_zero(streams.read_handle_reference());
  border.invisible = main.read_bit_long() != 0;
  border.double_line_spacing = main.read_bit_double();
  return border;
}

void read_borders(RecordStreams& streams, ContentCellStyle& style) {
  for_each_table_list_item(streams, streams.main.read_bit_long(), [&] {
    const auto edge = static_cast<std::uint32_t>(streams.main.read_bit_long());
    // An edge word that is not a single bit, or lies above the six known edges, is skipped before
    // its border is read. Such an entry consumes only the word itself: 3 has two bits, and 64 lies
    // past 0x3F.
    if (!std::has_single_bit(edge) || (edge & kKnownEdges) == 0) return;
    ContentCellBorder border = read_border(streams);
    // Bits from repeated edges merge, and a later border for the same outer edge replaces the
    // earlier one.
    style.edge_flags |= edge;
    switch (edge) {
      case 1: style.top_border = std::move(border); break;
      case 2: style.right_border = std::move(border); break;
      case 4: style.bottom_border = std::move(border); break;
      case 8: style.left_border = std::move(border); break;
      // Edges 16 and 32 are kept in read order, duplicates included.
      default: style.inner_borders.push_back({edge, std::move(border)}); break;
    }
  });
}

}  // namespace

LineWeight content_line_weight(std::int32_t word) {
  // Truncating to 16 bits makes -1 give 0xFFFF (ByLayer) and 0x7FFF0032 give 50.
  return LineWeight::from_code(static_cast<std::uint16_t>(word & 0xFFFF));
}

ContentFormat read_content_format(RecordStreams& streams) {
  BitReader& main = streams.main;
  ContentFormat format;
  format.property_override_flags = static_cast<std::uint32_t>(main.read_bit_long());
  format.property_flags = static_cast<std::uint32_t>(main.read_bit_long());
  format.value_data_type = static_cast<std::uint32_t>(main.read_bit_long());
  format.value_unit_type = static_cast<std::uint32_t>(main.read_bit_long());
  format.value_format_string = streams.read_text();
  format.rotation = main.read_bit_double();
  format.block_scale = main.read_bit_double();
  format.alignment = static_cast<std::uint32_t>(main.read_bit_long());
  format.color = streams.read_cmc_colour();
  format.text_style_handle = present_when_non_zero(streams.read_handle_reference());
  format.text_height = main.read_bit_double();
  return format;
}

std::optional<ContentCellStyle> read_content_cell_style(RecordStreams& streams) {
  BitReader& main = streams.main;
  const std::int32_t kind_word = main.read_bit_long();
  if (main.read_bit_short() == 0) return std::nullopt;
  ContentCellStyle style;
  style.kind = cell_style_kind(kind_word);
  style.property_override_flags = static_cast<std::uint32_t>(main.read_bit_long());
  style.merge_flags = static_cast<std::uint32_t>(main.read_bit_long());
  style.background_color = streams.read_cmc_colour();
  // Every colour but ByBlock, None included, counts as a filled background.
  style.is_background_filled = style.background_color.kind != Color::Kind::ByBlock;
  style.content_layout = static_cast<std::uint32_t>(main.read_bit_long());
  style.format = read_content_format(streams);
  style.margin_override_flags = main.read_bit_short();
  // Bit 0 alone gates the six margin values. Without it the fields keep their defaults and the
  // border list follows straight after.
  if ((style.margin_override_flags & 1u) != 0) {
    style.vertical_margin = main.read_bit_double();
    style.horizontal_margin = main.read_bit_double();
    style.bottom_margin = main.read_bit_double();
    style.right_margin = main.read_bit_double();
    style.horizontal_spacing = main.read_bit_double();
    style.vertical_spacing = main.read_bit_double();
  }
  read_borders(streams, style);
  return style;
}

}  // namespace quillmar
