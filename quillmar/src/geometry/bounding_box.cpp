/*
 * Grows axis-aligned boxes point by point with fmin and fmax.
 */
#include "geometry/bounding_box.hpp"

#include <cmath>

namespace quillmar {

BoundingBox BoundingBox::from_points(std::span<const Vector3D> points) {
  if (points.empty()) return {};
  // Seeding with the first point keeps the origin out; starting from the zero box would pull every
  // box to (0, 0, 0).
  BoundingBox box{points.front(), points.front()};
  for (const Vector3D& p : points.subspan(1)) box.include(p);
  return box;
}

void BoundingBox::include(const Vector3D& p) {
  min = {std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
  max = {std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
}

}  // namespace quillmar
