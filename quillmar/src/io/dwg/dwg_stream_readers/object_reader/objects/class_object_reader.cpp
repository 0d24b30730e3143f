#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"

#include <string>

#include "compound_file/compound_file.hpp"
#include "document/table_key.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

namespace {

// A handle reference needs at least 8 bits of its stream.
bool handles_left(const RecordStreams& streams) {
  return streams.handles ? streams.handles->remaining_bits() >= 8 : streams.bits_left_in_data() >= 8;
}

enum class CellCoding : std::uint8_t { Long, Real, Handle, Unknown };

CellCoding cell_coding(std::int32_t column_type) {
  switch (column_type) {
    case 1: return CellCoding::Long;
    case 2: return CellCoding::Real;
    case 6: return CellCoding::Handle;
    default: return CellCoding::Unknown;
  }
}

}  // namespace

std::optional<ClassObjectData> read_class_object(RecordStreams& streams, std::string_view dxf_name,
                                                 StreamReaderKind kind, DwgVersion) {
  const std::string name = table_key(dxf_name);
  if (name == "VBA_PROJECT") {
    if (kind == StreamReaderKind::AC12) return std::nullopt;
    return read_vba_project(streams);
  }
  if (name == "DATALINK") return read_data_link(streams);
  if (name == "DATATABLE") return read_data_table(streams);
  return std::nullopt;
}

VbaProject read_vba_project(RecordStreams& streams) {
  return VbaProject{parse_compound_file(streams.read_counted_bytes())};
}

DataLink read_data_link(RecordStreams& streams) {
  BitReader& main = streams.main;
  DataLink link;
  link.data_adapter = streams.read_text();
  link.description = streams.read_text();
  link.tooltip = streams.read_text();
  link.connection_string = streams.read_text();
  link.option = main.read_bit_long();
  link.update_option = main.read_bit_long();
  link.value_3 = main.read_bit_long();
  for (std::int16_t& part : link.update_date_time) part = static_cast<std::int16_t>(main.read_bit_short());
  link.path_option = main.read_bit_long();
  link.update_status = streams.read_text();
  const std::size_t count = clamp_entity_count(main.read_bit_long());
  for (std::size_t i = 0; i < count && handles_left(streams); ++i) {
    DataLinkCustomData item;
    item.handle = streams.read_handle_reference();
    item.key = streams.read_text();
    link.custom_data.push_back(std::move(item));
  }
  link.last_handle = streams.read_handle_reference();
  return link;
}

DataTable read_data_table(RecordStreams& streams) {
  BitReader& main = streams.main;
  DataTable table;
  table.flags = static_cast<std::int16_t>(main.read_bit_short());
  const std::size_t column_count = clamp_entity_count(main.read_bit_long());
  table.row_count = main.read_bit_long();
  const std::size_t row_count = clamp_entity_count(table.row_count);
  table.name = streams.read_text();
  for (std::size_t c = 0; c < column_count && streams.bits_left_in_data() > 0; ++c) {
    DataTableColumn& column = table.columns.emplace_back();
    column.column_type = main.read_bit_long();
    column.name = streams.read_text();
    const CellCoding coding = cell_coding(column.column_type);
    // Without a coding nothing after this column can be told apart.
    if (coding == CellCoding::Unknown) break;
    for (std::size_t r = 0; r < row_count; ++r) {
      DataTableCell cell;
      cell.value_type = column.column_type;
      if (coding == CellCoding::Handle) {
        if (!handles_left(streams)) break;
        cell.handle = streams.read_handle_reference();
      } else {
        if (streams.bits_left_in_data() == 0) break;
        cell.number = coding == CellCoding::Long ? main.read_bit_long() : main.read_bit_double();
      }
      column.cells.push_back(cell);
    }
  }
  return table;
}

}  // namespace quillmar
