#pragma once
// The model-documentation symbols stored as class-based records: section lines (class
// AcDbSectionSymbol) and drawing-view borders (class AcDbViewBorder). Their 16- and 32-bit values,
// the vertex values and flags and their handles are carried as read; no operation reads them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/handle.hpp"
#include "entities/entity.hpp"

namespace quillmar {

struct SectionLineVertex {
  Vector3D point;  // world
  double value = 0.0;
  std::string label;
  // A vector anchored at `point`: a transform moves its tip with the point.
  Vector3D direction;
  std::uint8_t flag = 0;

  friend bool operator==(const SectionLineVertex&, const SectionLineVertex&) = default;
};

// A section symbol: a polyline of labelled vertices, each with a direction.
struct SectionLine : EntityBase<SectionLine, EntityKind::SectionLine> {
  static constexpr std::string_view type_name = "SECTIONLINE";

  // The most vertices a section line takes from a record.
  static constexpr std::uint32_t kMaxVertices = 1000000;

  std::int16_t short_value_1 = 0;
  Handle first_handle = 0;
  double scale = 1.0;
  Handle second_handle = 0;
  std::int16_t short_value_2 = 0;
  std::int16_t short_value_3 = 0;
  std::int32_t long_value_1 = 0;
  std::int32_t long_value_2 = 0;
  std::uint32_t vertex_count = 0;  // as the record gives it
  std::vector<SectionLineVertex> vertices;
  // Taken from the vertices once they are read (`take_summary_from_vertices`).
  std::string label;
  Vector2D start_point;
  Vector2D end_point;
  double start_direction_y = 0.0;
  double end_direction_y = 0.0;

  // Sets the label (the first non-empty vertex label), the start and end points (x and y of the
  // first and last vertex) and the y of their directions; without vertices nothing changes.
  void take_summary_from_vertices();

  // The box of the vertex points; without vertices, the box of the start and end points at z = 0.
  BoundingBox get_bounding_box() const override;
  // Vertex points move by the offset, start and end points by its x and y; directions stay.
  void translate(const Vector3D& offset) override;
  // Each vertex point and the tip of its direction are mapped as points; start and end points
  // are mapped at z = 0 and keep x and y.
  void transform(const Matrix4& m) override;
};

// The border of a drawing view: an axis-parallel rectangle, a third point and a few view values.
// The points are planar: every operation takes them at z = 0.
struct DrawingView : EntityBase<DrawingView, EntityKind::DrawingView> {
  static constexpr std::string_view type_name = "DRAWINGVIEW";

  Vector2D border_min;
  Vector2D border_max;
  Vector2D reference_point;
  double scale = 1.0;
  double real_value = 0.0;
  Handle first_handle = 0;
  Handle second_handle = 0;
  std::int16_t short_value = 0;

  // The two corners as they are (not reordered).
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  // The border becomes the box around its four mapped corners, so it stays axis-parallel.
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
