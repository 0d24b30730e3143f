/*
 * Decodes a GROUP record into a Group: the description text, two short flags turned into booleans,
 * then a clamped member count followed by that many member handles.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/group_reader.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

Group read_group(RecordStreams& streams) {
  BitReader& main = streams.main;
  Group group;
  group.description = streams.read_text();
  group.unnamed = main.read_bit_short() != 0;
  group.selectable = main.read_bit_short() != 0;
  group.entity_handles = read_handles(streams, clamp_entity_count(main.read_bit_long()));
  return group;
}

}  // namespace quillmar
