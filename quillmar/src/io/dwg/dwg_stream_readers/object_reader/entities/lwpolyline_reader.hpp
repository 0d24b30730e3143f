#pragma once
// The reader of LWPOLYLINE records (77): a planar polyline that carries all its vertices, with
// optional bulges, vertex ids and widths, in one record.

#include <cstdint>
#include <vector>

#include "entities/entity_common.hpp"
#include "entities/lw_polyline.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct LwPolylineRecord {
  std::vector<LwPolylineVertex> vertices;
  double constant_width = 0.0;
  double elevation = 0.0;
  double thickness = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};
  std::int16_t flags = 0;  // the flag word as read
  friend bool operator==(const LwPolylineRecord&, const LwPolylineRecord&) = default;
};

// From R2000 the points after the first are stored as defaults against the previous point,
// unless `raw_points` asks for plain pairs (as the embedded-entity data stores them). Each
// count is clamped to 0..100000; points that would lie wholly past the end of the record are
// not made into vertices.
LwPolylineRecord read_lwpolyline(RecordStreams& streams, StreamReaderKind kind, bool raw_points);

// The entity: vertices, widths, elevation, thickness and normal as read; closed from flag bit
// 0x200 and plinegen from 0x100.
LwPolyline build_lwpolyline(LwPolylineRecord record, EntityCommon common);

}  // namespace quillmar
