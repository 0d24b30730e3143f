/*
 * Keeps a viewport's window, view target and UCS in step under moves and affine transforms; the
 * box is the window's rectangle at z 0.
 */
#include "entities/viewport.hpp"

namespace quillmar {

BoundingBox Viewport::get_bounding_box() const {
  return {{center.x - width / 2, center.y - height / 2, 0.0}, {center.x + width / 2, center.y + height / 2, 0.0}};
}

void Viewport::translate(const Vector3D& offset) { center += offset; }

void Viewport::transform(const Matrix4& m) {
  center = m.transform_point(center);
  view_target = m.transform_point(view_target);
  ucs_origin = m.transform_point(ucs_origin);
  // One factor serves both sizes, so scale_xyz(2, 3, 1) turns width 4 and height 2 into 8 and 4.
  const double k = m.x_axis_scale();
  width *= k;
  height *= k;
  view_direction = m.transform_normal(view_direction);
  ucs_x_axis = m.transform_normal(ucs_x_axis);
  ucs_y_axis = m.transform_normal(ucs_y_axis);
}

}  // namespace quillmar
