/*
 * Gives the OLE2 frame its geometry: the box spanned by its two corners, and translations and
 * matrix maps that act only on those corners.
 */
#include "entities/ole2frame.hpp"

namespace quillmar {

BoundingBox Ole2Frame::get_bounding_box() const {
  return BoundingBox::from_points({upper_left_corner, lower_right_corner});
}

void Ole2Frame::translate(const Vector3D& offset) {
  upper_left_corner += offset;
  lower_right_corner += offset;
}

void Ole2Frame::apply_matrix(const Matrix4& m) {
  upper_left_corner = m.transform_point(upper_left_corner);
  lower_right_corner = m.transform_point(lower_right_corner);
}

}  // namespace quillmar
