#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entities/entity.hpp"

namespace quillmar {

// One shape of a shape file, placed in the OCS of its normal and centred on its insertion point.
struct Shape : EntityBase<Shape, EntityKind::Shape> {
  static constexpr std::string_view type_name = "SHAPE";

  // The text style record of the shape file, as the record names it.
  std::optional<Handle> shape_file_handle;
  Vector3D insertion_point;
  double size = 1.0;
  double rotation = 0.0;
  double width_factor = 1.0;
  double oblique_angle = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};
  double thickness = 0.0;
  std::int32_t shape_number = 0;

  // (width_factor × size) by size about the insertion point, up the normal by the thickness;
  // rotation and slant play no part, and a negative size is not reordered.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  // The size follows the image of the world X axis; the rotation the image of its direction.
  void transform(const Matrix4& m) override;

 protected:
  // A mirrored shape reads backwards: width factor and slant change sign (sign bits, so 0.0
  // becomes -0.0).
  void apply_mirror_fixup() override;
};

// A geometric tolerance frame: a text placed in world coordinates.
struct Tolerance : EntityBase<Tolerance, EntityKind::Tolerance> {
  static constexpr std::string_view type_name = "TOLERANCE";

  std::optional<Handle> dimension_style_handle;
  std::string text;  // "^J" separates its lines
  std::string dimension_style_name = "Standard";
  Vector3D insertion_point;
  Vector3D x_direction{1.0, 0.0, 0.0};
  Vector3D normal{0.0, 0.0, 1.0};
  double text_height = 0.18;
  double dimension_gap = 0.09;
  // The 16-bit value that opens R13 and R14 records.
  std::uint16_t legacy_short = 0;

  // An estimate from the text's byte length and line count, in world coordinates.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
