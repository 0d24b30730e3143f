/*
 * Reads the layout that IMAGE and WIPEOUT records share into a RasterRecord, then turns that
 * record into an Image or a Wipeout. read_raster_entity comes first. build_image and build_wipeout
 * each take the record by value and pass it through take_raster_values, so both entities get the
 * same display values, clip boundary and handles. Only the insertion point and size are set apart,
 * because an Image is constructed from them.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/raster_reader.hpp"

#include <optional>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

namespace {

// A zero handle counts as absent: 0x80F gives an engaged optional, and 0 gives an empty one.
std::optional<Handle> present(Handle handle) { return handle != 0 ? std::optional<Handle>(handle) : std::nullopt; }

// The values an image and a wipeout take alike; the insertion point and the size are the
// caller's, since an image is made from them.
void take_raster_values(RasterPlacement& e, RasterRecord& r) {
  e.class_version = static_cast<std::int32_t>(r.class_version);
  e.u_vector = r.u_vector;
  e.v_vector = r.v_vector;
  // Only the low four bits are kept, so a stored 0x1F or 0xFF both become 0x0F.
  e.display_flags = r.display_flags & 0x000F;
  e.clipping_enabled = r.clipping;
  e.brightness = r.brightness;
  e.contrast = r.contrast;
  e.fade = r.fade;
  e.clip_mode = r.clip_mode;
  // Every stored type but 1 (0, 2, 5 and so on) becomes 2. This matches the reader, which reads a
  // counted point list for every type except 1.
  e.clip_boundary_type = r.clip_boundary_type == 1 ? 1 : 2;
  // Moves the boundary out of r, which is why r is a non-const reference. In both builders r is
  // their own by-value copy.
  e.clip_boundary = std::move(r.clip_boundary);
  e.image_def_handle = present(r.image_def_handle);
  e.image_def_reactor_handle = present(r.image_def_reactor_handle);
}

}  // namespace

RasterRecord read_raster_entity(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  RasterRecord r;
  r.class_version = static_cast<std::uint32_t>(in.read_bit_long());
  r.insertion_point = in.read_3bd();
  r.u_vector = in.read_3bd();
  r.v_vector = in.read_3bd();
  r.size = in.read_2rd();
  r.display_flags = in.read_bit_short();
  r.clipping = in.read_bit();
  r.brightness = in.read_raw_char();
  r.contrast = in.read_raw_char();
  r.fade = in.read_raw_char();
  // Only the AC24 reader kind stores a clip-mode bit. For the other kinds it stays false, and the
  // next BS is the boundary type.
  if (kind == StreamReaderKind::AC24) r.clip_mode = in.read_bit();
  r.clip_boundary_type = in.read_bit_short();
  if (r.clip_boundary_type == 1) {
    r.clip_boundary = {in.read_2rd(), in.read_2rd()};
  } else {
    r.clip_boundary = read_counted_raw_points(in);
  }
  // Both handles come from the handle stream, not the main one, in a fixed order: the definition
  // first, then the reactor.
  r.image_def_handle = read_handle_from_handle_stream(streams);
  r.image_def_reactor_handle = read_handle_from_handle_stream(streams);
  return r;
}

Image build_image(RasterRecord record, EntityCommon common) {
  Image image(record.insertion_point, record.size.x, record.size.y);
  take_raster_values(image, record);
  return with_common(std::move(image), std::move(common));
}

Wipeout build_wipeout(RasterRecord record, EntityCommon common) {
  Wipeout wipeout;
  wipeout.insertion_point = record.insertion_point;
  wipeout.size = record.size;
  take_raster_values(wipeout, record);
  return with_common(std::move(wipeout), std::move(common));
}

}  // namespace quillmar
