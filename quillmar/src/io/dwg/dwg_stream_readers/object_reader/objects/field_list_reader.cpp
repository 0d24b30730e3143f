/*
 * Reads a FIELDLIST: the BL count is clamped by clamp_entity_count and cut to 20000, then the flag
 * bit is read, and then the field handles.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/field_list_reader.hpp"

#include <algorithm>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

FieldList read_field_list(RecordStreams& streams) {
  FieldList list;
  const std::size_t count = std::min(clamp_entity_count(streams.main.read_bit_long()), kMaxFieldListHandles);
  list.list_flag = streams.main.read_bit();
  list.field_handles = read_handles(streams, count);
  return list;
}

}  // namespace quillmar
