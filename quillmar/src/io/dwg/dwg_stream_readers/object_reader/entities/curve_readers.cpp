/*
 * Decodes the fixed fields of point, line, circle, arc, ellipse, ray and xline records from the
 * main bit stream into plain record structs, then turns each record into its entity. Each read_*
 * function takes values strictly in stored order, so the stream is left just past the record's own
 * fields for whatever the caller reads next. Only read_line looks at the StreamReaderKind. The
 * build_* functions copy the fields one for one and pass the result, with the common entity data,
 * to with_common.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/curve_readers.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

// The kind is unused because the field order is the same in every generation. The compact
// thickness and extrusion forms are chosen by the BitReader itself, not by `kind`.
PointRecord read_point(RecordStreams& streams, StreamReaderKind) {
  BitReader& in = streams.main;
  PointRecord r;
  r.location = in.read_3bd();
  r.thickness = in.read_bit_thickness();
  r.normal = in.read_bit_extrusion();
  r.x_axis_angle = in.read_bit_double();
  return r;
}

LineRecord read_line(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  LineRecord r;
  // Only AC12 takes the six-BD form. Every other kind takes the compact form below, whatever the
  // file version is.
  if (kind == StreamReaderKind::AC12) {
    r.start = in.read_3bd();
    r.end = in.read_3bd();
  } else {
    // This bit is set when both z values are zero. The z reads are then skipped, and z keeps its
    // default of 0.
    const bool z_is_zero = in.read_bit();
    r.start.x = in.read_raw_double();
    // Each end coordinate is read against the start coordinate just before it, so the x, y and z
    // pairs must stay interleaved. For example, a two-bit code 00 gives end.x equal to start.x
    // with no further bytes.
    r.end.x = in.read_bit_double_with_default(r.start.x);
    r.start.y = in.read_raw_double();
    r.end.y = in.read_bit_double_with_default(r.start.y);
    if (!z_is_zero) {
      r.start.z = in.read_raw_double();
      r.end.z = in.read_bit_double_with_default(r.start.z);
    }
  }
  // Thickness and normal follow the end points in both forms.
  r.thickness = in.read_bit_thickness();
  r.normal = in.read_bit_extrusion();
  return r;
}

CircleRecord read_circle(RecordStreams& streams, StreamReaderKind) {
  BitReader& in = streams.main;
  CircleRecord r;
  r.center = in.read_3bd();
  r.radius = in.read_bit_double();
  r.thickness = in.read_bit_thickness();
  r.normal = in.read_bit_extrusion();
  return r;
}

ArcRecord read_arc(RecordStreams& streams, StreamReaderKind) {
  BitReader& in = streams.main;
  ArcRecord r;
  r.center = in.read_3bd();
  r.radius = in.read_bit_double();
  r.thickness = in.read_bit_thickness();
  r.normal = in.read_bit_extrusion();
  r.start_angle = in.read_bit_double();
  r.end_angle = in.read_bit_double();
  return r;
}

EllipseRecord read_ellipse(RecordStreams& streams, StreamReaderKind) {
  BitReader& in = streams.main;
  EllipseRecord r;
  r.center = in.read_3bd();
  r.major_axis = in.read_3bd();
  r.normal = in.read_3bd();  // three BD in every version, never the short extrusion form
  r.axis_ratio = in.read_bit_double();
  r.start_parameter = in.read_bit_double();
  r.end_parameter = in.read_bit_double();
  return r;
}

RayXLineRecord read_ray_xline(RecordStreams& streams, StreamReaderKind) {
  BitReader& in = streams.main;
  RayXLineRecord r;
  r.point = in.read_3bd();
  r.vector = in.read_3bd();
  return r;
}

// Every builder copies the record field by field and lets with_common attach the entity's common
// data.
Point build_point(const PointRecord& record, EntityCommon common) {
  Point p;
  p.location = record.location;
  p.thickness = record.thickness;
  p.normal = record.normal;
  p.x_axis_angle = record.x_axis_angle;
  return with_common(std::move(p), std::move(common));
}

Line build_line(const LineRecord& record, EntityCommon common) {
  Line l;
  l.start_point = record.start;
  l.end_point = record.end;
  l.thickness = record.thickness;
  l.normal = record.normal;
  return with_common(std::move(l), std::move(common));
}

Circle build_circle(const CircleRecord& record, EntityCommon common) {
  Circle c;
  c.center = record.center;
  c.radius = record.radius;
  c.thickness = record.thickness;
  c.normal = record.normal;
  return with_common(std::move(c), std::move(common));
}

Arc build_arc(const ArcRecord& record, EntityCommon common) {
  Arc a;
  a.center = record.center;
  a.radius = record.radius;
  a.thickness = record.thickness;
  a.normal = record.normal;
  a.start_angle = record.start_angle;
  a.end_angle = record.end_angle;
  return with_common(std::move(a), std::move(common));
}

Ellipse build_ellipse(const EllipseRecord& record, EntityCommon common) {
  Ellipse e;
  e.center = record.center;
  e.major_axis = record.major_axis;
  e.normal = record.normal;
  e.axis_ratio = record.axis_ratio;
  e.start_parameter = record.start_parameter;
  e.end_parameter = record.end_parameter;
  return with_common(std::move(e), std::move(common));
}

Ray build_ray(const RayXLineRecord& record, EntityCommon common) {
  // The Ray constructor receives the raw vector. In the tests, (0, 3, 4) becomes the direction (0,
  // 0.6, 0.8), while (0, 0, 0) stays as it is.
  return with_common(Ray(record.point, record.vector), std::move(common));
}

XLine build_xline(const RayXLineRecord& record, EntityCommon common) {
  // Same data as build_ray; only the entity type differs.
  return with_common(XLine(record.point, record.vector), std::move(common));
}

}  // namespace quillmar
