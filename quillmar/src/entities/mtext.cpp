/*
 * Gives MText an unrotated box from its insertion point, and moves or maps it, scaling the sizes
 * by the matrix's x-axis scale.
 */
#include "entities/mtext.hpp"

#include "entities/text.hpp"

namespace quillmar {

BoundingBox MText::get_bounding_box() const {
  // Without rect_height, the default text height of 1 gives a box 2 tall.
  const double h = rect_height ? *rect_height : 2.0 * text_height;
  return {insertion_point, insertion_point + Vector3D{rect_width, h, 0.0}};
}

void MText::translate(const Vector3D& offset) { insertion_point += offset; }

void MText::transform(const Matrix4& m) {
  insertion_point = m.transform_point(insertion_point);
  const double s = m.x_axis_scale();
  text_height *= s;
  rect_width *= s;
  if (rect_height) *rect_height *= s;
  normal = m.transform_normal(normal);
  rotation = mapped_text_rotation(m, rotation);
}

}  // namespace quillmar
