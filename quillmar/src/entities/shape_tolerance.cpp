/*
 * Carries out the geometry operations for Shape and Tolerance. A shape's insertion point lives in
 * the OCS of its normal. Its box is built in the OCS and mapped to world, and translate converts a
 * world offset into the OCS. transform rebuilds the frames from the old and new normals, then
 * rescales size and rotation. A tolerance lives in world coordinates, and its box is an estimate
 * from its text.
 */
#include "entities/shape_tolerance.hpp"

#include <cmath>

#include "geometry/ocs.hpp"

namespace quillmar {

BoundingBox Shape::get_bounding_box() const {
  // A negative size or width factor makes these half-extents negative, and the box is then not
  // reordered.
  const double hx = 0.5 * (width_factor * size);
  const double hy = 0.5 * size;
  const Vector3D& p = insertion_point;
  // The box rises from the insertion point's z by the thickness along the OCS z axis.
  const BoundingBox ocs_box{{p.x - hx, p.y - hy, p.z}, {p.x + hx, p.y + hy, p.z + thickness}};
  return ocs_box_to_world_box(ocs_box, normal);
}

// With normal (0,0,-1) a world offset of +1 in x becomes -1 in OCS x, so x goes from 5 to 4.
void Shape::translate(const Vector3D& offset) { insertion_point += world_offset_to_ocs(offset, normal); }

void Shape::transform(const Matrix4& m) {
  // The new normal is computed before normal is overwritten, because the frames need both the old
  // and the new normal.
  const Vector3D new_normal = m.transform_normal(normal);
  const OcsFrames frames = ocs_frames_for_transform(normal, new_normal);
  insertion_point = frames.carry(m, insertion_point);
  normal = new_normal;
  // Uses x_axis_scale, so a non-uniform scale is judged by the X axis alone. For example, scale(2)
  // turns size 1.5 into 3.
  size *= m.x_axis_scale();
  const Vector3D v = m.transform_direction({std::cos(rotation), std::sin(rotation), 0.0});
  // A direction sent to zero keeps the old angle; a NaN one does not.
  if (v.x != 0.0 || v.y != 0.0) rotation = std::atan2(v.y, v.x);
}

void Shape::apply_mirror_fixup() {
  width_factor = -width_factor;
  oblique_angle = -oblique_angle;
}

BoundingBox Tolerance::get_bounding_box() const {
  std::size_t breaks = 0;
  // Searching resumes two bytes past each match, so matches never overlap. "a^Jb" has one break
  // and therefore two lines.
  for (std::size_t at = text.find("^J"); at != std::string::npos; at = text.find("^J", at + 2)) ++breaks;
  const double n = static_cast<double>(text.size());
  const double lines = static_cast<double>(1 + breaks);
  // With "ab" and height 0.18, a = 0.6 × 2 × 0.18 = 0.216. Empty text gives a = 0, which is a
  // zero-width box, still one line tall.
  const double a = 0.6 * (n * text_height);
  const double b = 0.5 * (lines * text_height);
  const Vector3D& p = insertion_point;
  // The box is axis-parallel in world space at the insertion point's z. x_direction and normal are
  // not used.
  return {{p.x - 0.1 * a, p.y - b, p.z}, {p.x + a, p.y + b, p.z}};
}

void Tolerance::translate(const Vector3D& offset) { insertion_point += offset; }

void Tolerance::transform(const Matrix4& m) {
  insertion_point = m.transform_point(insertion_point);
  x_direction = m.transform_normal(x_direction);
  normal = m.transform_normal(normal);
  const double s = m.x_axis_scale();
  // Only the X-axis scale applies, so scale_xyz({1,2,1}) leaves both sizes as they are.
  text_height *= s;
  dimension_gap *= s;
}

}  // namespace quillmar
