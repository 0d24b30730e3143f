#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "entities/entity.hpp"

namespace quillmar {

// One edge of a subdivision mesh, with its crease when it has one.
struct MeshEdge {
  // Absent when the record gives no crease for the edge, or gives exactly 0.
  std::optional<double> crease;
  std::int64_t start = 0;  // vertex indices
  std::int64_t end = 0;

  friend bool operator==(const MeshEdge&, const MeshEdge&) = default;
};

// A subdivision mesh: vertices in world coordinates, faces as lists of vertex indices, and edges
// that may carry a crease.
struct Mesh : EntityBase<Mesh, EntityKind::Mesh> {
  static constexpr std::string_view type_name = "MESH";

  std::vector<Vector3D> vertices;
  // Each face lists its vertex indices (positions in `vertices`) in order around the face.
  std::vector<std::vector<std::int64_t>> faces;
  std::vector<MeshEdge> edges;
  std::int32_t subdivision_level = 0;
  // The 32-bit value that ends the record (the count of overridden sub-entities); carried only.
  std::int32_t extra_value = 0;
  std::int16_t version = 2;
  bool blend_crease = true;

  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  // Every vertex mapped as a point; faces and edges stay.
  void transform(const Matrix4& m) override;

 protected:
  // A mirror turns the faces inside out: each face's index list is reversed.
  void apply_mirror_fixup() override;
};

}  // namespace quillmar
