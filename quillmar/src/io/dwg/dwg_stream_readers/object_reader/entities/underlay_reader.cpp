/*
 * Reads an underlay record's placement, flag byte, contrast and fade from the main stream, the
 * definition handle from the handle stream, and the clip points last. The kind only tags the
 * result.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/underlay_reader.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

Underlay read_underlay(RecordStreams& streams, UnderlayKind kind) {
  BitReader& in = streams.main;
  Underlay u(kind);
  u.normal = in.read_3bd();
  u.insertion_point = in.read_3bd();
  u.rotation = in.read_bit_double();
  u.scale = in.read_3bd();
  const std::uint8_t flags = in.read_raw_char();
  // For 0xFF, flags becomes 0x1F and flag_16 is true.
  u.flags = flags & 0x1F;
  u.flag_16 = (flags & 0x10) != 0;
  u.contrast = in.read_raw_char();
  u.fade = in.read_raw_char();
  u.definition_handle = read_handle_from_handle_stream(streams);
  u.clip_boundary = read_counted_raw_points(in);
  return u;
}

}  // namespace quillmar
