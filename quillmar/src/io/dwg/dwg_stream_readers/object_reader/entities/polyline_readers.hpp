#pragma once
// Readers of the heavy polyline records: POLYLINE (2D 15, 3D 16, polyface mesh 29, polygon mesh
// 30), VERTEX (2D 10; 3D 11, polygon mesh 12, polyface mesh 13) and polyface faces (14).
//
// Each record is decoded on its own, in parallel with the others, so a polyline cannot collect
// its vertices while it is read: the polyline is built without them and parked, every vertex and
// face record is parked under its owner's handle, and the document builder attaches them once
// all records are decoded (see pending_records.hpp).

#include <array>
#include <cstdint>

#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "entities/polyface_mesh.hpp"
#include "entities/polygon_mesh.hpp"
#include "entities/polyline.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct Polyline2DRecord {
  std::uint16_t flags = 0;
  std::uint16_t curve_type = 0;  // as read
  double start_width = 0.0;
  double end_width = 0.0;
  double thickness = 0.0;
  double elevation = 0.0;
  Vector3D normal;
  friend bool operator==(const Polyline2DRecord&, const Polyline2DRecord&) = default;
};

struct Polyline3DRecord {
  std::uint8_t spline_flags = 0;  // the curve type; not 0 means spline-fit
  std::uint8_t closed_flags = 0;  // bit 0: closed
  friend bool operator==(const Polyline3DRecord&, const Polyline3DRecord&) = default;
};

// Read and dropped: a polyface mesh is made of what the builder attaches.
struct PolyfaceMeshRecord {
  std::uint16_t vertex_count = 0;
  std::uint16_t face_count = 0;
  friend bool operator==(const PolyfaceMeshRecord&, const PolyfaceMeshRecord&) = default;
};

struct PolygonMeshRecord {
  std::uint16_t flags = 0;       // as read
  std::uint16_t curve_type = 0;  // as read
  std::uint16_t m_vertex_count = 0;
  std::uint16_t n_vertex_count = 0;
  std::uint16_t m_density = 0;
  std::uint16_t n_density = 0;
  friend bool operator==(const PolygonMeshRecord&, const PolygonMeshRecord&) = default;
};

// The vertex and face records begin with a handle slot that the caller fills with the record's
// own handle.
struct VertexRecord {
  Handle handle = 0;
  Vector3D position;
  std::uint8_t flags = 0;
  friend bool operator==(const VertexRecord&, const VertexRecord&) = default;
};

struct Vertex2DRecord {
  Handle handle = 0;
  Vector3D position;
  double start_width = 0.0;
  double end_width = 0.0;
  double bulge = 0.0;
  double tangent_direction = 0.0;
  std::int32_t vertex_id = 0;
  std::uint8_t flags = 0;
  friend bool operator==(const Vertex2DRecord&, const Vertex2DRecord&) = default;
};

struct FaceRecord {
  Handle handle = 0;
  std::array<std::int16_t, 4> vertex_indices{};
  friend bool operator==(const FaceRecord&, const FaceRecord&) = default;
};

// From R2004 every POLYLINE record ends with the count of its owned records, read and dropped.
Polyline2DRecord read_polyline_2d(RecordStreams& streams, StreamReaderKind kind);
Polyline3DRecord read_polyline_3d(RecordStreams& streams, StreamReaderKind kind);
PolyfaceMeshRecord read_polyface_mesh(RecordStreams& streams, StreamReaderKind kind);
PolygonMeshRecord read_polygon_mesh(RecordStreams& streams, StreamReaderKind kind);
// R2010 and later records carry a vertex id.
Vertex2DRecord read_vertex_2d(RecordStreams& streams, StreamReaderKind kind);
VertexRecord read_vertex_3d(RecordStreams& streams);
FaceRecord read_pface_face(RecordStreams& streams);

// The polylines without their vertices, the record's common data in place of the default.
// Curve types other than 5, 6 and 8 become none; polygon-mesh flags keep only the bits 0x00B7.
Polyline2D build_polyline_2d(const Polyline2DRecord& record, EntityCommon common);
Polyline3D build_polyline_3d(const Polyline3DRecord& record, EntityCommon common);
PolyfaceMesh build_polyface_mesh(const PolyfaceMeshRecord& record, EntityCommon common);
PolygonMesh build_polygon_mesh(const PolygonMeshRecord& record, EntityCommon common);

// What each kind of polyline makes of a parked vertex or face record.
Polyline2DVertex to_polyline_2d_vertex(const Vertex2DRecord& record);  // the handle is dropped
Polyline3DVertex to_polyline_3d_vertex(const VertexRecord& record);    // common data dropped
// The vertex's own common data; the flags lose bit value 4.
PolyfaceVertex to_polyface_vertex(EntityCommon common, const VertexRecord& record);
PolyfaceFace to_polyface_face(EntityCommon common, const FaceRecord& record);
// The default common data carrying the vertex's handle; flags 0.
PolygonMeshVertex to_polygon_mesh_vertex(const VertexRecord& record);

}  // namespace quillmar
