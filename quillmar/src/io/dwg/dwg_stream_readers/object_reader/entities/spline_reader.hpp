#pragma once
// The reader of SPLINE records (36) and of the HELIX class records, whose data open with the same
// spline data; and the entities made from them.

#include <cstdint>
#include <vector>

#include "document/dwg_version.hpp"
#include "entities/entity_common.hpp"
#include "entities/spline.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

struct SplineRecord {
  std::vector<double> knots;            // control-point form
  std::vector<Vector3D> control_points;  // control-point form
  std::vector<double> weights;          // only when the record marks the points weighted
  std::vector<Vector3D> fit_points;     // fit-data form
  double knot_tolerance = 0.0;
  double control_tolerance = 0.0;
  double fit_tolerance = 0.0;
  Vector3D start_tangent;
  Vector3D end_tangent;
  std::int32_t scenario = 0;  // 1 control points; anything else fit data
  std::int32_t degree = 0;
  std::int32_t knot_parameter = 0;  // R2013 and later
  std::uint32_t spline_flags = 0;   // R2013 and later
  bool rational = false;
  bool closed = false;
  bool periodic = false;
  friend bool operator==(const SplineRecord&, const SplineRecord&) = default;
};

// The values a HELIX record holds after its spline data.
struct HelixRecord {
  SplineRecord spline;
  std::uint32_t major_version = 0;
  std::uint32_t maintenance_version = 0;
  Vector3D axis_base_point;
  Vector3D start_point;
  Vector3D axis_vector;
  double radius = 0.0;
  double turns = 0.0;
  double turn_height = 0.0;
  bool handedness = false;
  std::uint8_t constraint = 0;  // as read
  friend bool operator==(const HelixRecord&, const HelixRecord&) = default;
};

// Takes the version code: R2013 records carry flags that choose the form. Every list stops at
// 100000 elements and at the end of the record's data.
SplineRecord read_spline(RecordStreams& streams, DwgVersion version);
// The spline data, then the helix values.
HelixRecord read_helix(RecordStreams& streams, DwgVersion version);

Spline build_spline(SplineRecord record, EntityCommon common);
// The spline keeps default common data; a constraint other than 1 or 2 becomes 0.
Helix build_helix(HelixRecord record, EntityCommon common);

}  // namespace quillmar
