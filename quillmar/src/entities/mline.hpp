#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entities/entity.hpp"

namespace quillmar {

// The parameters of one style element at one vertex: where along the segment the element is
// drawn, broken and resumed, and its area-fill parameters, as read.
struct MLineVertexElement {
  std::vector<double> segment_parameters;
  std::vector<double> area_fill_parameters;
  friend bool operator==(const MLineVertexElement&, const MLineVertexElement&) = default;
};

// One vertex of a multiline, in world coordinates.
struct MLineVertex {
  std::vector<MLineVertexElement> elements;  // one per style element, in element order
  Vector3D position;
  Vector3D direction;  // of the segment that starts here
  Vector3D miter;      // of the miter line through the vertex
  friend bool operator==(const MLineVertex&, const MLineVertex&) = default;
};

// A run of parallel lines (the elements of a multiline style) along a list of vertices. The
// element offsets belong to the style object; the entity carries each element's parameters.
struct MLine : EntityBase<MLine, EntityKind::MLine> {
  static constexpr std::string_view type_name = "MLINE";

  std::optional<Handle> style_handle;
  std::string style_name = "Standard";
  std::vector<MLineVertex> vertices;
  Vector3D normal{0.0, 0.0, 1.0};
  // Hides the scale operation of the entity interface; reach that through as_interface().
  double scale = 1.0;
  Vector3D start_point;
  std::uint64_t line_count = 2;    // elements of the style, as the record gives it
  std::uint16_t justification = 1;  // 0 top, 1 zero, 2 bottom
  std::uint16_t flags = 1;          // 1 has vertices, 2 closed, 4 and 8 caps suppressed

  // The box of the vertex positions; the start point takes no part.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  // Positions as points; directions, miters and the normal as normals (renormalised, even under
  // a pure translation).
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
