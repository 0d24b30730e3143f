#pragma once
#include <numbers>
#include <string_view>

#include "entities/entity.hpp"

namespace quillmar {

// A circular arc, counter-clockwise from start_angle to end_angle about its normal; the centre is
// in the OCS of the normal and the angles are measured from the OCS X axis.
struct Arc : EntityBase<Arc, EntityKind::Arc> {
  static constexpr std::string_view type_name = "ARC";

  Vector3D center;
  double radius = 1.0;
  double start_angle = 0.0;
  double end_angle = std::numbers::pi / 2;
  double thickness = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};

  // The box of the whole circle, whatever the angles.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  // Re-derives both angles from the mapped end points, and swaps them when the matrix reverses
  // orientation so that the arc still runs counter-clockwise about its new normal.
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
