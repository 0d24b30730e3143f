#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/color.hpp"
#include "entities/entity.hpp"

namespace quillmar {

// Paragraph text with its inline formatting codes, placed in world coordinates against a
// reference rectangle, with optional columns and a background fill.
struct MText : EntityBase<MText, EntityKind::MText> {
  static constexpr std::string_view type_name = "MTEXT";

  // Absent when the record gives 0 (a NaN counts as given).
  std::optional<double> rect_height;
  // The record's x-axis direction as read; no operation reads or changes it.
  std::optional<Vector3D> x_axis_direction;
  std::string contents;
  std::string style_name = "Standard";
  // Heights of the columns of dynamic columns with manual heights.
  std::vector<double> column_heights;
  double column_width = 0.0;
  double column_gutter = 0.0;
  std::int32_t column_count = 0;
  // 0 no columns, 1 static, 2 dynamic.
  std::int16_t column_type = 0;
  bool column_flow_reversed = false;
  bool column_auto_height = false;
  Vector3D insertion_point;  // world
  double text_height = 1.0;
  double rect_width = 10.0;
  // Angle of the text's x axis in the drawing's XY plane.
  double rotation = 0.0;
  double line_spacing_factor = 1.0;
  Vector3D normal{0.0, 0.0, 1.0};
  double background_scale = 1.5;
  double extents_width = 0.0;
  double extents_height = 0.0;
  Color background_color = Color::by_layer();
  std::uint32_t background_flags = 0;
  std::uint32_t background_transparency = 0;
  // 1 at least, 2 exactly.
  std::uint16_t line_spacing_style = 1;
  bool annotative = false;
  // 1 left to right, 3 top to bottom, 5 by style.
  std::uint8_t drawing_direction = 1;
  // 1 to 9: top-left, top-center, top-right, middle-left ... bottom-right.
  std::uint8_t attachment = 1;

  // The reference rectangle from the insertion point, unrotated; without a rectangle height two
  // text heights stand in for it.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
