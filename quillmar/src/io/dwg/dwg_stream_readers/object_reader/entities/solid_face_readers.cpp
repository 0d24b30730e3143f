/*
 * Reads the SOLID/TRACE, 3DFACE and SHAPE record bodies from the main bit stream, with the shape's
 * style handle taken from the handle stream, and turns each record into its entity. The readers
 * return plain records. The builders then copy them into entities and attach the common data
 * through with_common. SOLID and TRACE share one record and one builder, and TRACE only sets its
 * flag afterwards. 3DFACE has two layouts, chosen by reader kind.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/solid_face_readers.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

// The elevation is read once and shared by all four 2D corners. The layout is the same for every
// reader kind, so kind is ignored.
SolidTraceRecord read_solid_trace(RecordStreams& streams, StreamReaderKind) {
  BitReader& in = streams.main;
  SolidTraceRecord r;
  r.thickness = in.read_bit_thickness();
  r.elevation = in.read_bit_double();
  for (Vector2D& c : r.corners) c = in.read_2rd();
  r.normal = in.read_bit_extrusion();
  return r;
}

Face3DRecord read_3dface(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  Face3DRecord r;
  // AC12 stores full 3BD corners and always stores the flags.
  if (kind == StreamReaderKind::AC12) {
    for (Vector3D& c : r.corners) c = in.read_3bd();
    r.invisible_edges = in.read_bit_short();
    return r;
  }
  // Later layouts begin with two bits: whether the invisible-edge BS is left out, and whether the
  // first corner's z is left out.
  const bool has_no_flags = in.read_bit();
  const bool z_is_zero = in.read_bit();
  Vector3D& first = r.corners[0];
  first.x = in.read_raw_double();
  first.y = in.read_raw_double();
  // With z_is_zero the first corner stores no z, so x=5, y=6 gives (5, 6, 0).
  first.z = z_is_zero ? 0.0 : in.read_raw_double();
  for (std::size_t i = 1; i < r.corners.size(); ++i) {
    const Vector3D& previous = r.corners[i - 1];
    Vector3D& c = r.corners[i];
    // Each coordinate defaults to the same coordinate of the previous corner, so each corner must
    // be complete before the next is read. If every value repeats, all four corners equal the
    // first.
    c.x = in.read_bit_double_with_default(previous.x);
    c.y = in.read_bit_double_with_default(previous.y);
    c.z = in.read_bit_double_with_default(previous.z);
  }
  // Without flags, invisible_edges keeps its initial 0.
  if (!has_no_flags) r.invisible_edges = in.read_bit_short();
  return r;
}

ShapeRecord read_shape(RecordStreams& streams, StreamReaderKind) {
  BitReader& in = streams.main;
  ShapeRecord r;
  r.insertion_point = in.read_3bd();
  r.size = in.read_bit_double();
  r.rotation = in.read_bit_double();
  r.width_factor = in.read_bit_double();
  r.oblique_angle = in.read_bit_double();
  r.thickness = in.read_bit_double();
  // The BS is reinterpreted as signed, so 0xFFFF becomes -1.
  r.shape_number = static_cast<std::int16_t>(in.read_bit_short());
  r.normal = in.read_3bd();  // three BD in every version, never the short extrusion form
  r.shape_file_handle = read_handle_from_handle_stream(streams);
  return r;
}

Solid build_solid(const SolidTraceRecord& record, EntityCommon common) {
  // Record corners are 2D, and each gets the record's elevation as z: (1, 0) at elevation 2.5
  // becomes (1, 0, 2.5).
  const auto at_elevation = [&](const Vector2D& c) { return Vector3D{c.x, c.y, record.elevation}; };
  Solid s(at_elevation(record.corners[0]), at_elevation(record.corners[1]), at_elevation(record.corners[2]),
          at_elevation(record.corners[3]));
  s.thickness = record.thickness;
  s.normal = record.normal;
  return with_common(std::move(s), std::move(common));
}

Solid build_trace(const SolidTraceRecord& record, EntityCommon common) {
  // A trace is built exactly as a solid and then flagged, so any change to build_solid applies to
  // traces as well.
  Solid s = build_solid(record, std::move(common));
  s.is_trace = true;
  return s;
}

Face3D build_3dface(const Face3DRecord& record, EntityCommon common) {
  Face3D f(record.corners[0], record.corners[1], record.corners[2], record.corners[3]);
  // Only the low byte is kept: 0x010F becomes 0x0F.
  f.invisible_edges = static_cast<std::uint8_t>(record.invisible_edges & 0xFF);
  return with_common(std::move(f), std::move(common));
}

Shape build_shape(const ShapeRecord& record, EntityCommon common) {
  Shape s;
  // Unlike the raster builders, this does not turn a zero handle into an empty optional.
  s.shape_file_handle = record.shape_file_handle;
  s.insertion_point = record.insertion_point;
  s.size = record.size;
  s.rotation = record.rotation;
  s.width_factor = record.width_factor;
  s.oblique_angle = record.oblique_angle;
  s.normal = record.normal;
  s.thickness = record.thickness;
  s.shape_number = record.shape_number;
  return with_common(std::move(s), std::move(common));
}

}  // namespace quillmar
