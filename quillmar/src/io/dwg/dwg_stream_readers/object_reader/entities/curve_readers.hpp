#pragma once
// Readers of the simple curve records: POINT (27), LINE (19), CIRCLE (18), ARC (17), ELLIPSE (35),
// RAY (40) and XLINE (41), and the entities made from them. Values are kept as stored: angles in
// radians, circle and arc centres in the OCS of their normal.

#include "entities/arc.hpp"
#include "entities/circle.hpp"
#include "entities/ellipse.hpp"
#include "entities/entity_common.hpp"
#include "entities/line.hpp"
#include "entities/point.hpp"
#include "entities/ray_xline.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct PointRecord {
  Vector3D location;
  double thickness = 0.0;
  Vector3D normal;
  double x_axis_angle = 0.0;
  friend bool operator==(const PointRecord&, const PointRecord&) = default;
};

struct LineRecord {
  Vector3D start;
  Vector3D end;
  double thickness = 0.0;
  Vector3D normal;
  friend bool operator==(const LineRecord&, const LineRecord&) = default;
};

struct CircleRecord {
  Vector3D center;
  double radius = 0.0;
  double thickness = 0.0;
  Vector3D normal;
  friend bool operator==(const CircleRecord&, const CircleRecord&) = default;
};

struct ArcRecord {
  Vector3D center;
  double radius = 0.0;
  double thickness = 0.0;
  Vector3D normal;
  double start_angle = 0.0;
  double end_angle = 0.0;
  friend bool operator==(const ArcRecord&, const ArcRecord&) = default;
};

struct EllipseRecord {
  Vector3D center;
  Vector3D major_axis;  // from the centre to the end of the major axis
  Vector3D normal;
  double axis_ratio = 0.0;
  double start_parameter = 0.0;
  double end_parameter = 0.0;
  friend bool operator==(const EllipseRecord&, const EllipseRecord&) = default;
};

struct RayXLineRecord {
  Vector3D point;
  Vector3D vector;  // as stored, not normalised
  friend bool operator==(const RayXLineRecord&, const RayXLineRecord&) = default;
};

PointRecord read_point(RecordStreams& streams, StreamReaderKind kind);
// The stream generation chooses the form: R2000 and later store the end point as defaults
// against the start point (the embedded-entity decoder chooses it for its own data).
LineRecord read_line(RecordStreams& streams, StreamReaderKind kind);
CircleRecord read_circle(RecordStreams& streams, StreamReaderKind kind);
ArcRecord read_arc(RecordStreams& streams, StreamReaderKind kind);
EllipseRecord read_ellipse(RecordStreams& streams, StreamReaderKind kind);
RayXLineRecord read_ray_xline(RecordStreams& streams, StreamReaderKind kind);

// The entities: every value as read, the record's common data in place of the default.
Point build_point(const PointRecord& record, EntityCommon common);
Line build_line(const LineRecord& record, EntityCommon common);
Circle build_circle(const CircleRecord& record, EntityCommon common);
Arc build_arc(const ArcRecord& record, EntityCommon common);
Ellipse build_ellipse(const EllipseRecord& record, EntityCommon common);
// The direction is normalised when its squared length is above 0 (zero and NaN stay as read).
Ray build_ray(const RayXLineRecord& record, EntityCommon common);
XLine build_xline(const RayXLineRecord& record, EntityCommon common);

}  // namespace quillmar
