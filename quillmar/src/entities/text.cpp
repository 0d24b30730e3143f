/*
 * Places and transforms single-line text whose points live in the OCS of its normal, so moves and
 * transforms convert through that frame. The height and the baseline angle follow the image of the
 * world X axis.
 */
#include "entities/text.hpp"

#include <cmath>

#include "geometry/ocs.hpp"

namespace quillmar {

double mapped_text_rotation(const Matrix4& m, double rotation) {
  const Vector3D v = m.transform_direction({std::cos(rotation), std::sin(rotation), 0.0});
  if (v.x == 0.0 && v.y == 0.0) return rotation;  // NaN counts as non-zero
  return std::atan2(v.y, v.x);
}

BoundingBox Text::get_bounding_box() const {
  const double bytes = static_cast<double>(value.size());
  // "abc" at height 2 gives 3 × 2 × 0.6 = 3.6 wide.
  const double width = ((bytes * height) * 0.6) * width_factor;
  const BoundingBox ocs_box{insertion_point, insertion_point + Vector3D{width, height, 0.0}};
  return ocs_box_to_world_box(ocs_box, normal);
}

void Text::translate(const Vector3D& offset) {
  const Vector3D d = world_offset_to_ocs(offset, normal);
  insertion_point += d;
  if (alignment_point) *alignment_point += d;
}

void Text::transform(const Matrix4& m) {
  const Vector3D new_normal = m.transform_normal(normal);
  // The frames need the old normal, so they are built before normal is overwritten below.
  const OcsFrames frames = ocs_frames_for_transform(normal, new_normal);
  insertion_point = frames.carry(m, insertion_point);
  if (alignment_point) alignment_point = frames.carry(m, *alignment_point);
  // Sizes follow the image of the world X axis, whatever the OCS.
  height *= m.x_axis_scale();
  normal = new_normal;
  rotation = mapped_text_rotation(m, rotation);
}

void Text::apply_mirror_fixup() { oblique_angle = -oblique_angle; }

}  // namespace quillmar
