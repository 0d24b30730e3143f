/*
 * Bounds a segment by its two endpoints; translation shifts both, while a matrix maps them as
 * points and the normal as a direction.
 */
#include "entities/line.hpp"

namespace quillmar {

BoundingBox Line::get_bounding_box() const { return BoundingBox::from_points({start_point, end_point}); }

void Line::translate(const Vector3D& offset) {
  start_point += offset;
  end_point += offset;
}

void Line::transform(const Matrix4& m) {
  start_point = m.transform_point(start_point);
  end_point = m.transform_point(end_point);
  normal = m.transform_normal(normal);
}

}  // namespace quillmar
