#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entities/entity.hpp"

namespace quillmar {

// One line of text placed in the OCS of its normal.
struct Text : EntityBase<Text, EntityKind::Text> {
  static constexpr std::string_view type_name = "TEXT";

  // Second alignment point (OCS); present only for text not aligned at its insertion point.
  std::optional<Vector3D> alignment_point;
  std::string value;
  std::string style_name = "Standard";
  // First alignment point (OCS); z is the elevation.
  Vector3D insertion_point;
  double height = 1.0;
  double rotation = 0.0;
  double width_factor = 1.0;
  double oblique_angle = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};
  double thickness = 0.0;
  // Bit value 2 mirrored in X (backwards), 4 mirrored in Y (upside down).
  std::int16_t generation_flags = 0;
  // 0 baseline, 1 bottom, 2 middle, 3 top.
  std::uint8_t vertical_alignment = 0;
  // 0 left, 1 center, 2 right, 3 aligned, 4 middle, 5 fit.
  std::uint8_t horizontal_alignment = 0;

  // An estimate without font metrics: each byte of the value is 0.6 × height wide, measured from
  // the insertion point along the OCS X axis; rotation and alignment are ignored.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;

 protected:
  // A mirror slants the characters the other way.
  void apply_mirror_fixup() override;
};

// The baseline angle after m: the direction (cos r, sin r, 0) mapped in world axes. A direction
// that m sends to zero in x and y leaves the angle as it was.
double mapped_text_rotation(const Matrix4& m, double rotation);

}  // namespace quillmar
