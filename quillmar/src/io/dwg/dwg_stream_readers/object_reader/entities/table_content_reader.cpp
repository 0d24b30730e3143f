/*
 * Reads a whole table content in record order: name and description, columns, rows each holding
 * its cells, field handles, the table's cell style, merged ranges and the table style handle. Each
 * list goes through the counted-list helpers of table_cell_reader.hpp, so a count of 0 or less
 * gives an empty list and a damaged count stops at the record's data. The bit constants only bound
 * the room reserved for each list.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_content_reader.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/entities/content_cell_style_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_cell_reader.hpp"

namespace quillmar {

namespace {

// The fewest main-stream bits of the list elements.
constexpr std::uint64_t kMinColumnBits = 12;  // BL, list count, style kind and flags, BL, BD
constexpr std::uint64_t kMinRowBits = 12;
constexpr std::uint64_t kMinCellBits = 16;
// Four BL bounds, each at least two bits.
constexpr std::uint64_t kMinRangeBits = 4 * kMinBitLongBits;

// Values of 0 or less become 0; positive values are kept even beyond the table's rows or columns,
// as the tests show.
std::uint64_t range_bound(std::int32_t value) { return value <= 0 ? 0 : static_cast<std::uint64_t>(value); }

TableColumn read_column(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  TableColumn column;
  column.name = streams.read_text();
  column.custom_data = static_cast<std::uint32_t>(main.read_bit_long());
  column.custom_data_items = read_custom_data_items(streams, kind);
  column.cell_style = read_content_cell_style(streams);
  column.style_id = static_cast<std::uint32_t>(main.read_bit_long());
  column.width = main.read_bit_double();
  return column;
}

TableRow read_row(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  TableRow row;
  // Each row carries its own cell count, read before the row's other fields and not checked
  // against the column count.
  row.cells = read_table_list<TableCell>(streams, kMinCellBits, [&] { return read_table_cell(streams, kind); });
  row.custom_data = static_cast<std::uint32_t>(main.read_bit_long());
  row.custom_data_items = read_custom_data_items(streams, kind);
  row.cell_style = read_content_cell_style(streams);
  row.style_id = static_cast<std::uint32_t>(main.read_bit_long());
  row.height = main.read_bit_double();
  return row;
}

}  // namespace

TableContent read_table_content(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  TableContent content;
  content.name = streams.read_text();
  content.description = streams.read_text();
  content.columns = read_table_list<TableColumn>(streams, kMinColumnBits, [&] { return read_column(streams, kind); });
  content.rows = read_table_list<TableRow>(streams, kMinRowBits, [&] { return read_row(streams, kind); });
  // The field handle count is clamped like the other lists: 0 or less reads no handle, and more
  // than 100000 reads 100000.
  content.field_handles = read_handles(streams, clamp_entity_count(main.read_bit_long()));
  content.cell_style = read_content_cell_style(streams);
  content.merged_ranges = read_table_list<CellRange>(streams, kMinRangeBits, [&] {
    CellRange range;
    range.top_row = range_bound(main.read_bit_long());
    range.left_column = range_bound(main.read_bit_long());
    range.bottom_row = range_bound(main.read_bit_long());
    range.right_column = range_bound(main.read_bit_long());
    return range;
  });
  // A handle of 0 gives an absent table style instead of a handle of 0.
  content.table_style_handle = present_when_non_zero(streams.read_handle_reference());
  return content;
}

}  // namespace quillmar
