#pragma once
#include <numbers>
#include <string_view>

#include "entities/entity.hpp"

namespace quillmar {

// A full or partial ellipse in world coordinates. The curve runs from start_parameter to
// end_parameter; parameter 0 is the end of major_axis, and a full ellipse spans 2π.
struct Ellipse : EntityBase<Ellipse, EntityKind::Ellipse> {
  static constexpr std::string_view type_name = "ELLIPSE";

  Vector3D center;
  // From the centre to one end of the major axis; its length is the major radius.
  Vector3D major_axis{1.0, 0.0, 0.0};
  // Minor radius over major radius; never checked.
  double axis_ratio = 0.5;
  double start_parameter = 0.0;
  double end_parameter = 2.0 * std::numbers::pi;
  Vector3D normal{0.0, 0.0, 1.0};

  // A square about the centre as wide as the larger radius, flat at the centre's z, whatever the
  // normal and the direction of the major axis: a cheap box that holds every ellipse in the XY
  // plane.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  // The major axis is mapped as a direction, so it keeps its scaled length; the ratio and the
  // parameters stay as they are.
  void transform(const Matrix4& m) override;

 protected:
  // A mirror reverses the sense of the curve: a partial ellipse gets its parameter range
  // reversed and negated so that it still covers the same part.
  void apply_mirror_fixup() override;
};

}  // namespace quillmar
