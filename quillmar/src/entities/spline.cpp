/*
 * Carries out the geometry operations for Spline and Helix. A spline maps its point lists as
 * points, its normal as a normal and its tangents as directions. A helix hands all of its geometry
 * to its embedded spline and moves only its own two points and axis.
 */
#include "entities/spline.hpp"

namespace quillmar {

BoundingBox Spline::get_bounding_box() const {
  // Control points take precedence. Fit points count only when there are no control points, and an
  // empty list of both gives the zero box.
  return BoundingBox::from_points(control_points.empty() ? fit_points : control_points);
}

void Spline::translate(const Vector3D& offset) {
  for (Vector3D& p : control_points) p += offset;
  for (Vector3D& p : fit_points) p += offset;
}

void Spline::transform(const Matrix4& m) {
  for (Vector3D& p : control_points) p = m.transform_point(p);
  for (Vector3D& p : fit_points) p = m.transform_point(p);
  normal = m.transform_normal(normal);
  start_tangent = m.transform_direction(start_tangent);
  // Tangents are mapped as directions, so the translation part of the matrix does not reach them.
  end_tangent = m.transform_direction(end_tangent);
}

// The box comes from the spline alone. The axis, radius and start point play no part.
BoundingBox Helix::get_bounding_box() const { return spline.get_bounding_box(); }

void Helix::translate(const Vector3D& offset) {
  spline.translate(offset);
  axis_base_point += offset;
  // Translating leaves the axis vector as it is. The radius, turns and turn height are never
  // touched.
  start_point += offset;
}

void Helix::transform(const Matrix4& m) {
  spline.transform(m);
  axis_base_point = m.transform_point(axis_base_point);
  start_point = m.transform_point(start_point);
  // The axis is mapped as a normal, the same way the spline's normal is.
  axis_vector = m.transform_normal(axis_vector);
}

}  // namespace quillmar
