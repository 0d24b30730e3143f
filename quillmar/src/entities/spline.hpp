#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "entities/entity.hpp"

namespace quillmar {

// A NURBS curve in world coordinates, stored by its control points (with knots and optional
// weights) or by the points it passes through (fit points with end tangents), as the record
// gives it. Nothing ties the lists together: whoever evaluates the curve checks them.
struct Spline : EntityBase<Spline, EntityKind::Spline> {
  static constexpr std::string_view type_name = "SPLINE";

  std::vector<double> knots;
  std::vector<Vector3D> control_points;
  // One per control point when the record has weights, else empty.
  std::vector<double> weights;
  std::vector<Vector3D> fit_points;
  // DWG records state none; kept for the library's own users.
  Vector3D normal{0.0, 0.0, 1.0};
  double knot_tolerance = 0.0;
  double control_tolerance = 0.0;
  double fit_tolerance = 0.0;
  Vector3D start_tangent;
  Vector3D end_tangent;
  std::int32_t degree = 3;
  // The record's knot parameterization and flag word (R2013 and later, else 0).
  std::uint32_t knot_parameter = 0;
  std::uint32_t flags = 0;
  bool closed = false;
  bool periodic = false;
  bool rational = false;
  bool flags_bit_1 = false;  // flag value 2

  // The box of the control points, else of the fit points (the zero box when neither).
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  // Points are mapped with their own w; the tangents as directions, so that they still fit the
  // mapped fit points.
  void transform(const Matrix4& m) override;
};

// A helix by its axis, start point, radius, turns and turn height, with the spline that draws
// it. The helix values stay as written under every operation; the spline is the geometry.
struct Helix : EntityBase<Helix, EntityKind::Helix> {
  static constexpr std::string_view type_name = "HELIX";

  // Its own common data keeps the defaults; the helix's is the entity's.
  Spline spline;
  Vector3D axis_base_point;
  Vector3D start_point;
  Vector3D axis_vector{0.0, 0.0, 1.0};
  double radius = 1.0;
  double turns = 3.0;
  double turn_height = 1.0;
  std::uint32_t major_version = 29;
  std::uint32_t maintenance_version = 0;
  bool handedness = true;
  std::uint8_t constraint = 0;  // 1 or 2 as read, anything else 0

  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
