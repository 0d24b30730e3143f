/*
 * Carries out the geometry operations for Solid and Face3D. Both use corner_box, which drops the
 * fourth corner of a triangle. A solid's corners live in the OCS of its normal: its box is mapped
 * from the OCS, its translate converts the offset, and its transform carries each corner between
 * the old and new frames. A face's corners are world points, mapped directly. Each type has its
 * own corner swap after a reflection.
 */
#include "entities/solid_face.hpp"

#include <utility>

#include "geometry/ocs.hpp"

namespace quillmar {
namespace {

// A fourth corner within 1e-10 of the third makes a triangle and stays out of the box; a NaN
// distance keeps it in.
BoundingBox corner_box(const Vector3D& c1, const Vector3D& c2, const Vector3D& c3, const Vector3D& c4) {
  if ((c4 - c3).length() < 1e-10) return BoundingBox::from_points({c1, c2, c3});
  return BoundingBox::from_points({c1, c2, c3, c4});
}

}  // namespace

BoundingBox Solid::get_bounding_box() const {
  // The box is built in the OCS, then mapped. For example, a unit square at OCS z 5 with normal
  // (0,0,-1) gives the world box (-1,0,-5) to (0,1,-5).
  return ocs_box_to_world_box(corner_box(corner_1, corner_2, corner_3, corner_4), normal);
}

void Solid::translate(const Vector3D& offset) {
  // The offset is converted once and then added to every corner.
  const Vector3D d = world_offset_to_ocs(offset, normal);
  for (Vector3D* c : {&corner_1, &corner_2, &corner_3, &corner_4}) *c += d;
}

void Solid::transform(const Matrix4& m) {
  // The new normal is needed before normal is overwritten so that the frames can relate the two.
  const Vector3D new_normal = m.transform_normal(normal);
  const OcsFrames frames = ocs_frames_for_transform(normal, new_normal);
  for (Vector3D* c : {&corner_1, &corner_2, &corner_3, &corner_4}) *c = frames.carry(m, *c);
  // The shown cases see a normal of length 2 come back as unit length here.
  normal = new_normal;
}

void Solid::apply_mirror_fixup() {
  std::swap(corner_1, corner_2);
  std::swap(corner_3, corner_4);
}

BoundingBox Face3D::get_bounding_box() const { return corner_box(corner_1, corner_2, corner_3, corner_4); }

void Face3D::translate(const Vector3D& offset) {
  for (Vector3D* c : {&corner_1, &corner_2, &corner_3, &corner_4}) *c += offset;
}

void Face3D::transform(const Matrix4& m) {
  // Each corner is mapped with its own w, so a projective matrix can move the four corners
  // differently.
  for (Vector3D* c : {&corner_1, &corner_2, &corner_3, &corner_4}) *c = m.transform_point(*c);
}

void Face3D::apply_mirror_fixup() { std::swap(corner_2, corner_4); }

}  // namespace quillmar
