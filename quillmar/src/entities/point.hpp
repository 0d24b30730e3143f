#pragma once
#include <string_view>

#include "entities/entity.hpp"

namespace quillmar {

// A point in world coordinates.
struct Point : EntityBase<Point, EntityKind::Point> {
  static constexpr std::string_view type_name = "POINT";

  Vector3D location;
  double thickness = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};
  // Carried from the record; no operation uses it.
  double x_axis_angle = 0.0;

  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
