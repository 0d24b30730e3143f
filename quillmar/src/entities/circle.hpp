#pragma once
#include <string_view>

#include "entities/entity.hpp"

namespace quillmar {

// A full circle, its centre in the OCS of its normal.
struct Circle : EntityBase<Circle, EntityKind::Circle> {
  static constexpr std::string_view type_name = "CIRCLE";

  Vector3D center;
  double radius = 1.0;
  double thickness = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};

  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;
};

// The world box of a whole circle given by its OCS centre, radius and normal (arcs use it too).
BoundingBox circle_bounding_box(const Vector3D& center, double radius, const Vector3D& normal);

}  // namespace quillmar
