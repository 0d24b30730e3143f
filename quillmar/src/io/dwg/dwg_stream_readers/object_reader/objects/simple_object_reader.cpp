#include "io/dwg/dwg_stream_readers/object_reader/objects/simple_object_reader.hpp"

#include "document/table_key.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/table_style_reader.hpp"

namespace quillmar {

namespace {

// Per-list limits passed to read_items and read_counted_handles for break items, layer-index
// entries and the other small lists.
constexpr std::size_t kBreakItemCap = 100000;
constexpr std::size_t kLayerIndexCap = 20000;
constexpr std::size_t kSmallListCap = 10000;

std::int32_t bl(RecordStreams& streams) { return streams.main.read_bit_long(); }
std::int16_t bs(RecordStreams& streams) { return static_cast<std::int16_t>(streams.main.read_bit_short()); }
double bd(RecordStreams& streams) { return streams.main.read_bit_double(); }

// A raw lead byte, then a counted list of handles limited to kSmallListCap.
IdBuffer read_id_buffer(RecordStreams& streams) {
  IdBuffer buffer;
  buffer.lead_byte = streams.main.read_raw_char();
  buffer.handles = read_counted_handles(streams, kSmallListCap);
  return buffer;
}

Index read_index(RecordStreams& streams) {
  Index index;
  index.value_1 = bl(streams);
  index.value_2 = bl(streams);
  return index;
}

// A BS lead value, a BL-counted list of break items, then two handle references that follow the
// whole list.
BreakData read_break_data(RecordStreams& streams) {
  BreakData data;
  data.lead_value = bs(streams);
  data.items = read_items<BreakItem>(streams, bl(streams), kBreakItemCap, ItemStart::Main, [&] {
    BreakItem item;
    item.value_1 = bs(streams);
    item.flag = streams.main.read_bit();
    item.value_2 = bl(streams);
    item.value_3 = bs(streams);
    item.value_4 = bl(streams);
    // The doubles array is filled element by element between value_4 and value_5.
    for (double& value : item.doubles) value = bd(streams);
    item.value_5 = bs(streams);
    return item;
  });
  data.handle_1 = streams.read_handle_reference();
  data.handle_2 = streams.read_handle_reference();
  return data;
}

// A BL count, then that many cell styles, each read by read_cell_style from the table-style
// reader.
CellStyleMap read_cell_style_map(RecordStreams& streams) {
  CellStyleMap map;
  map.styles = read_items<CellStyle>(streams, bl(streams), kSmallListCap, ItemStart::Main,
                                     [&] { return read_cell_style(streams); });
  return map;
}

// Two BLs, then a BL count of entries, each a BL value, a name and a handle.
LayerIndex read_layer_index(RecordStreams& streams) {
  LayerIndex index;
  index.value_1 = bl(streams);
  index.value_2 = bl(streams);
  index.entries = read_items<LayerIndexEntry>(streams, bl(streams), kLayerIndexCap, ItemStart::Main, [&] {
    LayerIndexEntry entry;
    entry.value = bl(streams);
    entry.name = streams.read_text();
    entry.handle = streams.read_handle_reference();
    return entry;
  });
  return index;
}

// Two BLs, then a BL-counted list of cells; each cell carries its own BL-counted list of contents,
// so the inner count is read after the cell's handle.
TableGeometry read_table_geometry(RecordStreams& streams) {
  BitReader& main = streams.main;
  TableGeometry geometry;
  geometry.value_1 = bl(streams);
  geometry.value_2 = bl(streams);
  geometry.cells = read_items<TableGeometryCell>(streams, bl(streams), kSmallListCap, ItemStart::Main, [&] {
    TableGeometryCell cell;
    cell.flags = bl(streams);
    cell.double_1 = bd(streams);
    cell.double_2 = bd(streams);
    cell.handle = streams.read_handle_reference();
    cell.contents = read_items<TableGeometryContent>(streams, bl(streams), kSmallListCap, ItemStart::Main, [&] {
      TableGeometryContent content;
      content.point_1 = main.read_3bd();
      content.point_2 = main.read_3bd();
      for (double& value : content.doubles) value = bd(streams);
      content.flags = bl(streams);
      return content;
    });
    return cell;
  });
  return geometry;
}

}  // namespace

// Dispatches on the key table_key derives from the DXF name; the stream is read only after a name
// matches, so a non-matching name returns nullopt with the streams untouched.
std::optional<SimpleObjectData> read_simple_object(RecordStreams& streams, std::string_view dxf_name) {
  const std::string name = table_key(dxf_name);
  // Compared by length first, then byte for byte.
  switch (name.size()) {
    // A name added here must sit under the case for its exact length, or it is never reached; for
    // example "BREAKPOINTREF" and "TABLEGEOMETRY" share case 13.
    case 5:
      if (name == "INDEX") return read_index(streams);
      break;
    case 8:
      if (name == "IDBUFFER") return read_id_buffer(streams);
      break;
    case 9:
      if (name == "BREAKDATA") return read_break_data(streams);
      break;
    case 10:
      // These names, like BREAKPOINTREF, LONG_TRANSACTION and PARTIAL_VIEWING_FILTER, return an
      // empty payload and read nothing from the streams.
      if (name == "ACDSRECORD") return AcDsRecord{};
      if (name == "ACDSSCHEMA") return AcDsSchema{};
      break;
    case 11:
      if (name == "LAYER_INDEX") return read_layer_index(streams);
      break;
    case 12:
      if (name == "CELLSTYLEMAP") return read_cell_style_map(streams);
      break;
    case 13:
      if (name == "BREAKPOINTREF") return BreakPointRef{};
      if (name == "TABLEGEOMETRY") return read_table_geometry(streams);
      break;
    case 16:
      if (name == "LONG_TRANSACTION") return LongTransaction{};
      break;
    case 22:
      if (name == "PARTIAL_VIEWING_FILTER") return PartialViewingFilter{};
      break;
    default: break;
  }
  return std::nullopt;
}

}  // namespace quillmar
