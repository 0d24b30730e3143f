/*
 * Declares the line entity: two world endpoints, a thickness and an extrusion normal that starts
 * as +Z, with box and move overrides.
 */
#pragma once
#include <string_view>

#include "entities/entity.hpp"

namespace quillmar {

// A line segment in world coordinates.
struct Line : EntityBase<Line, EntityKind::Line> {
  static constexpr std::string_view type_name = "LINE";

  Vector3D start_point;
  Vector3D end_point;
  double thickness = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};

  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
