#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "entities/curve_type.hpp"
#include "entities/entity.hpp"

namespace quillmar {

// One vertex of a polygon mesh: of its VERTEX record only the handle (in `common`) and the point
// are kept; the rest of `common` holds the library defaults.
struct PolygonMeshVertex {
  EntityCommon common;
  Vector3D location;  // world
  std::int16_t flags = 0;

  friend bool operator==(const PolygonMeshVertex&, const PolygonMeshVertex&) = default;
};

// An M × N grid of vertices in world coordinates (a polygon-mesh POLYLINE).
struct PolygonMesh : EntityBase<PolygonMesh, EntityKind::PolygonMesh> {
  static constexpr std::string_view type_name = "POLYLINE";

  // In record order; nothing checks that there are m_vertex_count × n_vertex_count of them.
  std::vector<PolygonMeshVertex> vertices;
  // Carried only: no reader sets it and no operation changes it.
  Vector3D normal{0.0, 0.0, 1.0};
  CurveType smooth_surface_type = CurveType::None;
  // DXF polyline flags: 1 closed in M, 2 curve-fit, 4 spline-fit, 16 polygon mesh, 32 closed
  // in N, 128 continuous linetype pattern.
  std::int16_t flags = 16;
  std::int16_t m_vertex_count = 0;
  std::int16_t n_vertex_count = 0;
  std::int16_t m_density = 0;
  std::int16_t n_density = 0;

  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;
};

// The bits of a polygon-mesh record's flag word that the entity keeps (8, 64 and everything
// above 128 are cleared).
inline constexpr std::uint16_t polygon_mesh_flag_mask = 0x00B7;

}  // namespace quillmar
