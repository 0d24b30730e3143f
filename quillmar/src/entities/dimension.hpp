#pragma once
// Dimension annotations. The picture of a dimension (lines, arrows, text) lives in the anonymous
// block named by block_name; the entity keeps the points that define the measurement. One
// Dimension entity holds the data common to every kind and one of nine kinds' own fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "entities/entity.hpp"

namespace quillmar {

class Dimension;

// The data every dimension kind shares, after the common entity data. Points are in world
// coordinates except text_midpoint and insertion_point, which are in the OCS of `normal`.
struct DimensionBase {
  std::string user_text;
  std::string dimension_style_name = "Standard";
  std::string block_name;
  // The record's block handle named no block record: block_name is then "*U" and the handle in
  // decimal, which a block of the drawing may happen to be called; that block is not this
  // dimension's picture.
  bool block_record_missing = false;
  // A copy of point_10 for the aligned, linear, radius and diameter kinds; else (0, 0, 0).
  Vector3D definition_point;
  Vector3D text_midpoint;
  // Where the dimension's block goes; a DWG record gives only x and y.
  Vector3D insertion_point;
  Vector3D normal{0.0, 0.0, 1.0};
  double text_rotation = 0.0;
  double horizontal_direction = 0.0;
  double measurement = 0.0;
  double line_spacing_factor = 1.0;
  Vector3D insertion_scale{1.0, 1.0, 1.0};
  double insertion_rotation = 0.0;
  // 1 at least, 2 exactly.
  std::uint16_t line_spacing_style = 1;
  bool flag_73 = false;
  bool flip_arrow_1 = false;
  bool flip_arrow_2 = false;
  bool flag_bit_0 = false;
  // 1 to 9.
  std::uint8_t attachment_point = 5;
  // The kind's code: 0 linear, 1 aligned, 2 angular 2-line, 3 diameter, 4 radius, 5 angular
  // 3-point, 6 ordinate, 8 arc, 9 large radial.
  std::uint8_t dimension_type = 0;
  std::uint8_t version = 0;
  std::uint8_t flags = 0;

  explicit DimensionBase(std::uint8_t type_code) : dimension_type(type_code) {}

  friend bool operator==(const DimensionBase&, const DimensionBase&) = default;
};

// The kinds' own fields. point_NN is the definition point of DXF group NN.

struct DimensionAligned {
  static constexpr std::uint8_t type_code = 1;
  static constexpr std::string_view type_name = "DIMENSION_ALIGNED";
  Vector3D point_13;
  Vector3D point_14;
  Vector3D point_10;
  double extension_line_rotation = 0.0;

  // An aligned dimension between the two extension-line points, measuring their 3D distance.
  static Dimension from_points(const Vector3D& first, const Vector3D& second);
  friend bool operator==(const DimensionAligned&, const DimensionAligned&) = default;
};

struct DimensionLinear {
  static constexpr std::uint8_t type_code = 0;
  static constexpr std::string_view type_name = "DIMENSION_LINEAR";
  Vector3D point_13;
  Vector3D point_14;
  Vector3D point_10;
  // Of the dimension line.
  double rotation = 0.0;
  double extension_line_rotation = 0.0;

  // A linear dimension between the two extension-line points, measuring their 3D distance.
  static Dimension from_points(const Vector3D& first, const Vector3D& second);
  friend bool operator==(const DimensionLinear&, const DimensionLinear&) = default;
};

struct DimensionRadius {
  static constexpr std::uint8_t type_code = 4;
  static constexpr std::string_view type_name = "DIMENSION_RADIUS";
  Vector3D point_10;
  Vector3D point_15;
  double leader_length = 0.0;
  friend bool operator==(const DimensionRadius&, const DimensionRadius&) = default;
};

struct DimensionDiameter {
  static constexpr std::uint8_t type_code = 3;
  static constexpr std::string_view type_name = "DIMENSION_DIAMETER";
  Vector3D point_10;
  Vector3D point_15;
  double leader_length = 0.0;
  friend bool operator==(const DimensionDiameter&, const DimensionDiameter&) = default;
};

struct DimensionAngular2Line {
  static constexpr std::uint8_t type_code = 2;
  static constexpr std::string_view type_name = "DIMENSION_ANGULAR_2LINE";
  // In the OCS of the normal; a DWG record gives only x and y. Never moved.
  Vector3D arc_point;
  Vector3D point_13;
  Vector3D point_14;
  Vector3D point_15;
  Vector3D point_10;
  friend bool operator==(const DimensionAngular2Line&, const DimensionAngular2Line&) = default;
};

struct DimensionAngular3Point {
  static constexpr std::uint8_t type_code = 5;
  static constexpr std::string_view type_name = "DIMENSION_ANGULAR_3POINT";
  Vector3D point_10;
  Vector3D point_13;
  Vector3D point_14;
  Vector3D point_15;
  friend bool operator==(const DimensionAngular3Point&, const DimensionAngular3Point&) = default;
};

struct DimensionOrdinate {
  static constexpr std::uint8_t type_code = 6;
  static constexpr std::string_view type_name = "DIMENSION_ORDINATE";
  Vector3D point_10;
  Vector3D point_13;
  Vector3D point_14;
  // The ordinate gives the X coordinate of point_13 (else its Y).
  bool is_x_type = false;
  friend bool operator==(const DimensionOrdinate&, const DimensionOrdinate&) = default;
};

struct ArcDimension {
  static constexpr std::uint8_t type_code = 8;
  static constexpr std::string_view type_name = "ARC_DIMENSION";
  Vector3D point_10;
  Vector3D point_13;
  Vector3D point_14;
  Vector3D point_15;
  double arc_start = 0.0;
  double arc_end = 0.0;
  Vector3D point_16;
  Vector3D point_17;
  bool is_partial = false;
  bool has_leader = false;
  friend bool operator==(const ArcDimension&, const ArcDimension&) = default;
};

struct LargeRadialDimension {
  static constexpr std::uint8_t type_code = 9;
  static constexpr std::string_view type_name = "LARGE_RADIAL_DIMENSION";
  Vector3D point_10;
  Vector3D point_15;
  double leader_length = 0.0;
  Vector3D override_center;
  Vector3D jog_point;
  friend bool operator==(const LargeRadialDimension&, const LargeRadialDimension&) = default;
};

// The nine kinds; the alternative index is the kind index.
using DimensionKindData =
    std::variant<DimensionAligned, DimensionLinear, DimensionRadius, DimensionDiameter, DimensionAngular2Line,
                 DimensionAngular3Point, DimensionOrdinate, ArcDimension, LargeRadialDimension>;

// A dimension of one of the nine kinds. Its operations move the defining points only: rotation
// and scaling leave a dimension where it is, since its picture is a block that is not redrawn.
class Dimension : public EntityBase<Dimension, EntityKind::Dimension>, public DimensionBase {
 public:
  DimensionKindData kind_data;

  // The base with the kind's own type code, and the kind's fields.
  explicit Dimension(DimensionKindData data);
  Dimension(DimensionBase base, DimensionKindData data);

  DimensionBase& base() noexcept { return *this; }
  const DimensionBase& base() const noexcept { return *this; }
  // The kind index, 0 to 8, in the order of DimensionKindData.
  std::size_t kind_index() const noexcept { return kind_data.index(); }

  // The name of the held kind.
  std::string_view get_type_name() const override;
  // The box of the kind's defining points; the text midpoint, the insertion point, the
  // definition point and the angular arc point never enter it.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override { translate_points(offset); }
  // Only the translation part of m (the image of the origin) moves the dimension.
  void transform(const Matrix4& m) override;

  // The offset added to text_midpoint and to the kind's defining points (those of the box).
  void translate_points(const Vector3D& offset);
};

// The type code of the kind a variant holds.
std::uint8_t dimension_type_code(const DimensionKindData& data);

}  // namespace quillmar
