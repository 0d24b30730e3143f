#pragma once
// The POLYLINE kinds whose vertices are a plain list inside the entity: the 2D polyline (planar,
// in an OCS), the 3D polyline (world coordinates) and the plain polyline.

#include <cstdint>
#include <string_view>
#include <vector>

#include "entities/curve_type.hpp"
#include "entities/entity.hpp"

namespace quillmar {

// One vertex of a 2D polyline, from one 2D VERTEX record (its common data is not kept).
struct Polyline2DVertex {
  Vector3D location;  // in the polyline's OCS, z included
  double start_width = 0.0;
  double end_width = 0.0;
  // 0 straight, else tan(included angle / 4), negative for a clockwise arc.
  double bulge = 0.0;
  double tangent_direction = 0.0;
  std::int32_t id = 0;
  // The VERTEX flag byte; bit value 1 marks a vertex added by curve fitting.
  std::uint8_t flags = 0;

  friend bool operator==(const Polyline2DVertex&, const Polyline2DVertex&) = default;
};

struct Polyline2D : EntityBase<Polyline2D, EntityKind::Polyline2D> {
  static constexpr std::string_view type_name = "POLYLINE";

  std::vector<Polyline2DVertex> vertices;
  double start_width = 0.0;
  double end_width = 0.0;
  double thickness = 0.0;
  // The plane's OCS z as the record gives it; the vertices carry their own z.
  double elevation = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};
  // DXF polyline flags: 1 closed, 2 curve-fit, 4 spline-fit, ...
  std::int16_t flags = 0;
  CurveType curve_type = CurveType::None;

  BoundingBox get_bounding_box() const override;
  // The offset goes into every vertex, its component along the normal into each vertex's own z;
  // `elevation` stays as read.
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override { apply_matrix(m); }

  // The transform body: every vertex through the OCS frames; widths never scale; an
  // orientation-reversing matrix inverts every bulge.
  void apply_matrix(const Matrix4& m);
};

// One vertex of a 3D polyline: of its VERTEX record only the handle, the point and the flag byte.
struct Polyline3DVertex {
  Handle handle = 0;
  Vector3D location;  // world
  std::uint32_t flags = 0;

  friend bool operator==(const Polyline3DVertex&, const Polyline3DVertex&) = default;
};

struct Polyline3D : EntityBase<Polyline3D, EntityKind::Polyline3D> {
  static constexpr std::string_view type_name = "POLYLINE";

  std::vector<Polyline3DVertex> vertices;
  // Carried only: no reader sets it and no operation changes it.
  Vector3D normal{0.0, 0.0, 1.0};
  bool closed = false;
  bool spline_fit = false;
  bool is_3d_polyline = true;
  bool is_polygon_mesh = false;
  bool closed_in_n = false;
  bool is_polyface_mesh = false;
  bool plinegen = false;
  CurveType curve_type = CurveType::None;

  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;
};

struct PolylineVertex {
  Vector3D location;  // world
  // The DXF bulge of the vertex; carried only, no operation reads it.
  double bulge = 0.0;

  friend bool operator==(const PolylineVertex&, const PolylineVertex&) = default;
};

// A plain polyline in world coordinates. No record produces one, but the converter handles it.
struct Polyline : EntityBase<Polyline, EntityKind::Polyline> {
  static constexpr std::string_view type_name = "POLYLINE";

  std::vector<PolylineVertex> vertices;
  // DXF polyline flags: 1 closed, 2 curve-fit, 4 spline-fit, 16 polygon mesh, 64 polyface mesh.
  std::int16_t flags = 0;

  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;
};

// The world box of the `location`s of a vertex list; the zero box for none.
template <class Vertices>
BoundingBox box_of_locations(const Vertices& vertices) {
  BoundingBox box;
  bool first = true;
  for (const auto& v : vertices) {
    if (first) {
      box = {v.location, v.location};
      first = false;
    } else {
      box.include(v.location);
    }
  }
  return box;
}

// Every `location` of a vertex list moved by the offset / mapped as a point.
template <class Vertices>
void translate_locations(Vertices& vertices, const Vector3D& offset) {
  for (auto& v : vertices) v.location += offset;
}
template <class Vertices>
void transform_locations(Vertices& vertices, const Matrix4& m) {
  for (auto& v : vertices) v.location = m.transform_point(v.location);
}

}  // namespace quillmar
