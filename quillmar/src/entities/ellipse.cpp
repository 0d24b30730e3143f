#include "entities/ellipse.hpp"

#include <cmath>

namespace quillmar {

BoundingBox Ellipse::get_bounding_box() const {
  const double major = major_axis.length();
  // fmax: a NaN ratio yields to the major radius.
  const double r = std::fmax(major, axis_ratio * major);
  return {{center.x - r, center.y - r, center.z}, {center.x + r, center.y + r, center.z}};
}

void Ellipse::translate(const Vector3D& offset) { center += offset; }

void Ellipse::transform(const Matrix4& m) {
  center = m.transform_point(center);
  major_axis = m.transform_direction(major_axis);
  normal = m.transform_normal(normal);
}

void Ellipse::apply_mirror_fixup() {
  constexpr double full_turn = 2.0 * std::numbers::pi;
  // A NaN parameter fails this test and is reversed like any partial range.
  if (std::fabs((end_parameter - start_parameter) - full_turn) < 1e-10) return;
  const double old_start = start_parameter;
  start_parameter = -end_parameter;
  end_parameter = -old_start;
}

}  // namespace quillmar
