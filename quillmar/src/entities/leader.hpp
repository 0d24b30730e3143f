#pragma once
// The classic leader: a line of vertices from an annotation (a multiline text, a tolerance frame
// or a block reference) to a feature, with the offsets that tie it to its annotation. Many of its
// values are carried only by R13 and R14 records; later ones leave them 0.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "entities/entity.hpp"

namespace quillmar {

struct Leader : EntityBase<Leader, EntityKind::Leader> {
  static constexpr std::string_view type_name = "LEADER";

  std::string dimension_style_name = "Standard";
  std::vector<Vector3D> vertices;  // world coordinates, in record order
  // The annotation box; records from R2010 on do not carry it.
  double text_height = 2.5;
  double text_width = 0.0;
  Handle annotation_handle = 0;
  Vector3D normal{0.0, 0.0, 1.0};
  Vector3D horizontal_direction{1.0, 0.0, 0.0};
  Vector3D block_offset;
  // The record's end-point projection (R14 and later).
  Vector3D annotation_offset;
  Vector3D origin;
  // R13 and R14 only.
  double dimension_gap = 0.0;
  double arrowhead_size = 0.0;
  std::uint16_t arrowhead_type = 0;
  std::uint16_t byblock_color = 0;
  // The further 16-bit value: after the two bits that follow the arrowhead size in R13 and R14,
  // after the arrowhead bit later.
  std::uint16_t extra_short = 0;
  bool arrowhead_on = true;
  bool spline_path = false;
  bool hookline_on_x_direction = false;
  bool leading_flag = false;  // the bit that opens the record
  // The two bits after the arrowhead size (R13 and R14 only), then the last two of the record.
  std::array<bool, 4> extra_flags{};
  // 0 multiline text, 1 tolerance, 2 block reference, 3 none.
  std::uint8_t annotation_type = 0;
  // R13 and R14: bit 3 (value 8) of the arrowhead type.
  bool arrowhead_type_bit3 = false;

  // The box of the vertices (the zero box without any).
  BoundingBox get_bounding_box() const override;
  // Vertices and both offsets move; the origin stays.
  void translate(const Vector3D& offset) override;
  // Vertices and offsets are mapped as points, the normal and the horizontal direction as
  // normals; no size is scaled and the origin stays.
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
