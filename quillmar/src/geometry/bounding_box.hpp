#pragma once
#include <initializer_list>
#include <span>

#include "geometry/vector.hpp"

namespace quillmar {

// An axis-aligned box in world coordinates. There is no "empty" flag: the zero box stands for
// a box with nothing in it.
struct BoundingBox {
  Vector3D min;
  Vector3D max;

  // The box of the points; the zero box when there are none. A coordinate that is NaN in one
  // point yields to the numbers of the others (fmin/fmax), so one bad point cannot poison a box.
  static BoundingBox from_points(std::span<const Vector3D> points);
  static BoundingBox from_points(std::initializer_list<Vector3D> points) {
    return from_points(std::span<const Vector3D>(points.begin(), points.size()));
  }

  // Widens the box to take in p, coordinate by coordinate with fmin and fmax.
  void include(const Vector3D& p);
  // Widens the box to take in another box by the same rule.
  void include(const BoundingBox& other) {
    include(other.min);
    include(other.max);
  }

  friend bool operator==(const BoundingBox&, const BoundingBox&) = default;
};

}  // namespace quillmar
