#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "entities/entity.hpp"

namespace quillmar {

// One vertex of a lightweight polyline; bulge and widths belong to the segment that starts here.
struct LwPolylineVertex {
  Vector2D location;  // OCS x and y
  // 0 straight, else tan(included angle / 4), negative for a clockwise arc.
  double bulge = 0.0;
  double start_width = 0.0;
  double end_width = 0.0;
  std::int32_t id = 0;

  friend bool operator==(const LwPolylineVertex&, const LwPolylineVertex&) = default;
};

// A planar polyline: 2D vertices in the OCS of `normal`, all at OCS height `elevation`.
struct LwPolyline : EntityBase<LwPolyline, EntityKind::LwPolyline> {
  static constexpr std::string_view type_name = "LWPOLYLINE";

  std::vector<LwPolylineVertex> vertices;
  double constant_width = 0.0;
  double elevation = 0.0;
  double thickness = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};
  bool closed = false;
  // The linetype pattern runs on over the vertices instead of restarting at each one.
  bool plinegen = false;

  // The box of the vertices only: bulges, widths and thickness do not widen it.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override { apply_matrix(m); }

  // The transform body. Widths and thickness are never scaled; an orientation-reversing matrix
  // inverts every bulge so that the arcs keep their shape.
  void apply_matrix(const Matrix4& m);
};

}  // namespace quillmar
