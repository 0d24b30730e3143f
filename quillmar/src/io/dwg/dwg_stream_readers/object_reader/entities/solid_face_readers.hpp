#pragma once
// Readers of SOLID and TRACE (31, 32), 3DFACE (28) and SHAPE (33) records, and the entities made
// from them. Corners keep the order in which the record stores them.

#include <array>
#include <cstdint>

#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "entities/shape_tolerance.hpp"
#include "entities/solid_face.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct SolidTraceRecord {
  double thickness = 0.0;
  double elevation = 0.0;
  std::array<Vector2D, 4> corners{};  // in the OCS of the normal
  Vector3D normal;
  friend bool operator==(const SolidTraceRecord&, const SolidTraceRecord&) = default;
};

struct Face3DRecord {
  std::array<Vector3D, 4> corners{};
  std::uint16_t invisible_edges = 0;  // 0 when the record says it has no flags
  friend bool operator==(const Face3DRecord&, const Face3DRecord&) = default;
};

struct ShapeRecord {
  Vector3D insertion_point;
  double size = 0.0;
  double rotation = 0.0;
  double width_factor = 0.0;
  double oblique_angle = 0.0;
  double thickness = 0.0;
  std::int16_t shape_number = 0;
  Vector3D normal;
  Handle shape_file_handle = 0;  // the shape file's text style record
  friend bool operator==(const ShapeRecord&, const ShapeRecord&) = default;
};

SolidTraceRecord read_solid_trace(RecordStreams& streams, StreamReaderKind kind);
// R2000 and later store the corners as defaults against the corner before them.
Face3DRecord read_3dface(RecordStreams& streams, StreamReaderKind kind);
ShapeRecord read_shape(RecordStreams& streams, StreamReaderKind kind);

// Each corner at the record's elevation; thickness and normal as read.
Solid build_solid(const SolidTraceRecord& record, EntityCommon common);
// The same with the trace flag set.
Solid build_trace(const SolidTraceRecord& record, EntityCommon common);
// The low byte of the invisible-edge flags is kept.
Face3D build_3dface(const Face3DRecord& record, EntityCommon common);
// The shape number sign-extended; the shape-file handle present whatever its value.
Shape build_shape(const ShapeRecord& record, EntityCommon common);

}  // namespace quillmar
