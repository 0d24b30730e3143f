/*
 * Reads the POLYLINE, VERTEX and polyface face records field by field from the main stream into
 * plain record structs; the reading order must match the stream layout, or every later field
 * shifts. The build functions turn a polyline record into its entity without vertices. The to_
 * functions convert parked vertex and face records into the vertex types that
 * attach_pending_vertices later adds to the polyline.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/polyline_readers.hpp"

#include <utility>

#include "entities/curve_type.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

namespace {

// From the AC18 kind on, a BL count follows the polyline fields; it is read and discarded only to
// keep the stream position in step.
void skip_owned_count(BitReader& in, StreamReaderKind kind) {
  if (kind >= StreamReaderKind::AC18) in.read_bit_long();
}

}  // namespace

Polyline2DRecord read_polyline_2d(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  Polyline2DRecord r;
  r.flags = in.read_bit_short();
  r.curve_type = in.read_bit_short();
  r.start_width = in.read_bit_double();
  r.end_width = in.read_bit_double();
  r.thickness = in.read_bit_thickness();
  r.elevation = in.read_bit_double();
  r.normal = in.read_bit_extrusion();
  skip_owned_count(in, kind);
  return r;
}

Polyline3DRecord read_polyline_3d(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  Polyline3DRecord r;
  r.spline_flags = in.read_raw_char();
  r.closed_flags = in.read_raw_char();
  skip_owned_count(in, kind);
  return r;
}

PolyfaceMeshRecord read_polyface_mesh(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  PolyfaceMeshRecord r;
  r.vertex_count = in.read_bit_short();
  r.face_count = in.read_bit_short();
  skip_owned_count(in, kind);
  return r;
}

PolygonMeshRecord read_polygon_mesh(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  PolygonMeshRecord r;
  r.flags = in.read_bit_short();
  r.curve_type = in.read_bit_short();
  r.m_vertex_count = in.read_bit_short();
  r.n_vertex_count = in.read_bit_short();
  r.m_density = in.read_bit_short();
  r.n_density = in.read_bit_short();
  skip_owned_count(in, kind);
  return r;
}

Vertex2DRecord read_vertex_2d(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  Vertex2DRecord r;
  r.flags = in.read_raw_char();
  r.position = in.read_3bd();
  r.start_width = in.read_bit_double();
  // A negative start width stands for equal widths of its magnitude, with no end width stored.
  if (r.start_width < 0.0) {
    r.start_width = -r.start_width;
    r.end_width = r.start_width;
  } else {
    r.end_width = in.read_bit_double();
  }
  r.bulge = in.read_bit_double();
  // The vertex id is read only when the kind is exactly AC24.
  if (kind == StreamReaderKind::AC24) r.vertex_id = in.read_bit_long();
  r.tangent_direction = in.read_bit_double();
  return r;
}

VertexRecord read_vertex_3d(RecordStreams& streams) {
  BitReader& in = streams.main;
  VertexRecord r;
  r.flags = in.read_raw_char();
  r.position = in.read_3bd();
  return r;
}

FaceRecord read_pface_face(RecordStreams& streams) {
  BitReader& in = streams.main;
  FaceRecord r;
  // Four BS values are read and cast to signed, so negative indices such as -3 survive.
  for (std::int16_t& index : r.vertex_indices) index = static_cast<std::int16_t>(in.read_bit_short());
  return r;
}

Polyline2D build_polyline_2d(const Polyline2DRecord& record, EntityCommon common) {
  Polyline2D p;
  // The flags and, below, the mesh counts are narrowed to 16-bit signed values.
  p.flags = static_cast<std::int16_t>(record.flags);
  p.curve_type = curve_type_from_code(record.curve_type);
  p.start_width = record.start_width;
  p.end_width = record.end_width;
  p.thickness = record.thickness;
  p.elevation = record.elevation;
  p.normal = record.normal;
  return with_common(std::move(p), std::move(common));
}

Polyline3D build_polyline_3d(const Polyline3DRecord& record, EntityCommon common) {
  Polyline3D p;
  // Any nonzero spline byte marks the polyline as spline-fit, and the same byte chooses the curve
  // type.
  p.spline_fit = record.spline_flags != 0;
  p.curve_type = curve_type_from_code(record.spline_flags);
  // Only bit 0x01 of the closed flags is used.
  p.closed = (record.closed_flags & 0x01) != 0;
  return with_common(std::move(p), std::move(common));
}

// The record's counts are not kept; the vertices and faces come later from the parked records.
PolyfaceMesh build_polyface_mesh(const PolyfaceMeshRecord&, EntityCommon common) {
  return with_common(PolyfaceMesh(), std::move(common));
}

PolygonMesh build_polygon_mesh(const PolygonMeshRecord& record, EntityCommon common) {
  PolygonMesh m;
  // Flag bits outside polygon_mesh_flag_mask are dropped.
  m.flags = static_cast<std::int16_t>(record.flags & polygon_mesh_flag_mask);
  m.smooth_surface_type = curve_type_from_code(record.curve_type);
  m.m_vertex_count = static_cast<std::int16_t>(record.m_vertex_count);
  m.n_vertex_count = static_cast<std::int16_t>(record.n_vertex_count);
  m.m_density = static_cast<std::int16_t>(record.m_density);
  m.n_density = static_cast<std::int16_t>(record.n_density);
  return with_common(std::move(m), std::move(common));
}

Polyline2DVertex to_polyline_2d_vertex(const Vertex2DRecord& record) {
  Polyline2DVertex v;
  v.location = record.position;
  v.start_width = record.start_width;
  v.end_width = record.end_width;
  v.bulge = record.bulge;
  v.tangent_direction = record.tangent_direction;
  v.id = record.vertex_id;
  v.flags = record.flags;
  return v;
}

Polyline3DVertex to_polyline_3d_vertex(const VertexRecord& record) {
  // Keeps the handle, the position and the flags as stored.
  return {record.handle, record.position, record.flags};
}

PolyfaceVertex to_polyface_vertex(EntityCommon common, const VertexRecord& record) {
  PolyfaceVertex v;
  v.common = std::move(common);
  v.location = record.position;
  // Clears bit 0x04; for example, 0xC4 becomes 0xC0.
  v.flags = static_cast<std::uint16_t>(record.flags & ~0x04u);
  return v;
}

PolyfaceFace to_polyface_face(EntityCommon common, const FaceRecord& record) {
  PolyfaceFace f;
  f.common = std::move(common);
  f.vertex_indices = record.vertex_indices;
  return f;
}

PolygonMeshVertex to_polygon_mesh_vertex(const VertexRecord& record) {
  PolygonMeshVertex v;
  // Only the handle is set on the common data; the rest keeps its defaults, and the flags are not
  // copied.
  v.common.handle = record.handle;
  v.location = record.position;
  return v;
}

}  // namespace quillmar
