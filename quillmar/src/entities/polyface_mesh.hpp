#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "entities/entity.hpp"

namespace quillmar {

// One vertex of a polyface mesh, with its VERTEX record's own common data.
struct PolyfaceVertex {
  EntityCommon common;
  Vector3D location;  // world
  // The VERTEX records of a polyface mesh carry none of these; they stay 0.
  double start_width = 0.0;
  double end_width = 0.0;
  double bulge = 0.0;
  double tangent_direction = 0.0;
  std::int32_t id = 0;
  // The VERTEX flag byte with bit value 4 cleared (128 polyface vertex, 64 polygon-mesh vertex...).
  std::uint16_t flags = 0;

  friend bool operator==(const PolyfaceVertex&, const PolyfaceVertex&) = default;
};

// One face, with its face record's own common data.
struct PolyfaceFace {
  EntityCommon common;
  // Positions in the mesh's vertex list counting from 1; 0 names no vertex (a triangle's fourth);
  // a negative index names vertex |i| and marks the edge that starts there invisible. Never
  // checked here.
  std::array<std::int16_t, 4> vertex_indices{};

  friend bool operator==(const PolyfaceFace&, const PolyfaceFace&) = default;
};

// A mesh of vertices and faces that name up to four of them (a polyface-mesh POLYLINE).
struct PolyfaceMesh : EntityBase<PolyfaceMesh, EntityKind::PolyfaceMesh> {
  static constexpr std::string_view type_name = "POLYLINE";

  // The SEQEND record that names this mesh as its owner, when there is one.
  std::optional<Handle> seqend_handle;
  std::vector<PolyfaceVertex> vertices;
  std::vector<PolyfaceFace> faces;
  Vector3D normal{0.0, 0.0, 1.0};
  // DXF polyline flags; 64 marks a polyface mesh.
  std::int16_t flags = 64;

  // Every vertex counts, whether a face uses it or not.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override { apply_matrix(m); }

  // The transform body: the vertices as points, the normal as a normal; faces stay as they are.
  void apply_matrix(const Matrix4& m);

 protected:
  // A mirror turns every face inside out; reversing its vertex order turns it back.
  void apply_mirror_fixup() override;
};

}  // namespace quillmar
