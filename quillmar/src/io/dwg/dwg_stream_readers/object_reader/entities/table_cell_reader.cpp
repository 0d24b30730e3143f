/*
 * Reads one table cell and its parts in record order: flags, tooltip, custom data items, optional
 * linked data, contents with their attributes and format, the cell style, and optional geometry.
 * read_table_cell drives the order, and contents must be read before geometry because geometry
 * items are copied onto the contents of the same index. Every list goes through the counted-list
 * helpers of the header, so these bit constants only size reservations and a damaged count cannot
 * outgrow the record's data.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_cell_reader.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/entities/content_cell_style_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_data_value_reader.hpp"

namespace quillmar {

namespace {

// The fewest main-stream bits of the list elements (texts and handles may lie in other streams).
constexpr std::uint64_t kMinCustomDataItemBits = 4;  // a data value: two BL
// Used only to bound reserved room; a larger real element costs nothing more than a later
// reallocation.
constexpr std::uint64_t kMinContentBits = 6;         // type, attribute count, override word
constexpr std::uint64_t kMinAttributeBits = 2;       // the trailing BL
constexpr std::uint64_t kMinGeometryBits = 22;       // ten BD and a BL

// The handle comes from the handle stream and the text from the string stream when the record has
// one, so only the trailing BL is certain to be in the main stream.
CellAttribute read_attribute(RecordStreams& streams) {
  CellAttribute attribute;
  attribute.attdef_handle = streams.read_handle_reference();
  attribute.value = streams.read_text();
  attribute.trailing_value = static_cast<std::uint32_t>(streams.main.read_bit_long());
  return attribute;
}

ContentGeometry read_geometry(BitReader& main) {
  ContentGeometry geometry;
  // Exactly ten BD values, filled in order, followed by one BL.
  for (double& value : geometry.values) value = main.read_bit_double();
  geometry.trailing_value = static_cast<std::uint32_t>(main.read_bit_long());
  return geometry;
}

void read_cell_geometry(RecordStreams& streams, TableCell& cell) {
  BitReader& main = streams.main;
  // Flags, two doubles and the handle are read even when the count that follows is zero or
  // negative.
  cell.geometry_flags = static_cast<std::uint32_t>(main.read_bit_long());
  cell.geometry_values = {main.read_bit_double(), main.read_bit_double()};
  cell.geometry_handle = present_when_non_zero(streams.read_handle_reference());
  const std::int32_t count = main.read_bit_long();
  // A negative count is stored as 0; with -4 both the count and the list end up empty.
  cell.geometry_count = static_cast<std::uint32_t>(clamp_entity_count(count));
  cell.geometry_list.reserve(table_list_capacity(streams, count, kMinGeometryBits));
  for_each_table_list_item(streams, count, [&] {
    const std::size_t i = cell.geometry_list.size();
    cell.geometry_list.push_back(read_geometry(main));
    // The i-th geometry item is also copied onto the i-th content: with 3 contents and 2 items the
    // third content gets none, and with 1 content and 3 items the extra items live only in the
    // list.
    if (i < cell.contents.size()) cell.contents[i].geometry = cell.geometry_list.back();
  });
  // The cell's own geometry is the first item, and stays absent when no item was read.
  if (!cell.geometry_list.empty()) cell.geometry = cell.geometry_list.front();
}

}  // namespace

std::vector<CustomDataItem> read_custom_data_items(RecordStreams& streams, StreamReaderKind kind) {
  return read_table_list<CustomDataItem>(streams, kMinCustomDataItemBits, [&] {
    CustomDataItem item;
    item.name = streams.read_text();
    // Data values are read with allow_general true, in the stream generation the caller gives.
    item.value = read_table_data_value(streams, kind, true);
    return item;
  });
}

CellContent read_cell_content(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  CellContent content;
  // Type 1 reads a data value, 2 a field handle and 4 a block handle; any other type reads nothing
  // here, leaves the kind None and goes on to the attributes.
  switch (main.read_bit_long()) {
    case 1:
      content.kind = CellContentKind::Value;
      content.value = read_table_data_value(streams, kind, true);
      break;
    case 2:
      content.kind = CellContentKind::Field;
      content.field_handle = present_when_non_zero(streams.read_handle_reference());
      break;
    case 4:
      content.kind = CellContentKind::Block;
      content.block_handle = present_when_non_zero(streams.read_handle_reference());
      break;
    default: break;
  }
  content.attributes = read_table_list<CellAttribute>(streams, kMinAttributeBits, [&] { return read_attribute(streams); });
  // A zero override word leaves the default format and reads no format data.
  if (main.read_bit_short() != 0) content.format = read_content_format(streams);
  return content;
}

TableCell read_table_cell(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  TableCell cell;
  cell.flags = static_cast<std::uint32_t>(main.read_bit_long());
  cell.tooltip = streams.read_text();
  cell.custom_data = static_cast<std::uint32_t>(main.read_bit_long());
  cell.custom_data_items = read_custom_data_items(streams, kind);
  // Only a word of exactly 1 reads the link; with any other value, such as 2, nothing more is read
  // and the contents count follows at once.
  if (main.read_bit_long() == 1) {
    cell.has_linked_data = true;
    cell.data_link_handle = present_when_non_zero(streams.read_handle_reference());
    cell.linked_row_count = static_cast<std::uint32_t>(main.read_bit_long());
    cell.linked_column_count = static_cast<std::uint32_t>(main.read_bit_long());
    // A BL of -1 is stored as 0xFFFFFFFF.
    cell.linked_data_value = static_cast<std::uint32_t>(main.read_bit_long());
  }
  cell.contents = read_table_list<CellContent>(streams, kMinContentBits, [&] { return read_cell_content(streams, kind); });
  cell.cell_style = read_content_cell_style(streams);
  cell.style_id = static_cast<std::uint32_t>(main.read_bit_long());
  // A zero geometry word reads no geometry at all, leaving every geometry field at its default.
  if (main.read_bit_long() != 0) read_cell_geometry(streams, cell);
  return cell;
}

}  // namespace quillmar
