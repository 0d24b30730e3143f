/*
 * Builds object coordinate frames from extrusion normals by the arbitrary-axis rule and converts
 * points and boxes between those frames and world coordinates. compute_ocs_basis produces the
 * matrix the conversions take, and the helpers that take a normal rebuild it on each call.
 * world_to_ocs dots with the columns, which undoes ocs_to_world whenever the columns are
 * orthonormal.
 */
#include "geometry/ocs.hpp"

#include <cmath>
#include <limits>

namespace quillmar {

Matrix3 compute_ocs_basis(const Vector3D& normal) {
  // Near the Z axis the world Y axis is the reference, elsewhere the world Z axis.
  constexpr double threshold = 1.0 / 64.0;
  const Vector3D n = normal.normalized();
  // The test is strict: a normalised x of exactly 1/64 selects Z. The reference never lies along
  // n, so the cross product is not zero for a non-zero normal.
  const Vector3D w = (std::fabs(n.x) < threshold && std::fabs(n.y) < threshold) ? Vector3D{0.0, 1.0, 0.0}
                                                                                  : Vector3D{0.0, 0.0, 1.0};
  // A zero normal stays zero through normalized(), so every column is zero.
  const Vector3D x = w.cross(n).normalized();
  const Vector3D y = n.cross(x).normalized();
  return Matrix3::from_columns(x, y, n);
}

Vector3D ocs_to_world(const Matrix3& basis, const Vector3D& p) { return basis.apply(p); }

Vector3D world_to_ocs(const Matrix3& basis, const Vector3D& v) {
  return {basis.column(0).dot(v), basis.column(1).dot(v), basis.column(2).dot(v)};
}

Vector3D world_offset_to_ocs(const Vector3D& offset, const Vector3D& normal) {
  return world_to_ocs(compute_ocs_basis(normal), offset);
}

OcsFrames ocs_frames_for_transform(const Vector3D& old_normal, const Vector3D& new_normal) {
  const Matrix3 old_basis = compute_ocs_basis(old_normal);
  const Matrix3 new_basis = compute_ocs_basis(new_normal);
  // Rows of the new basis make apply() give the same dot products as world_to_ocs.
  return {old_basis, Matrix3::from_rows(new_basis.column(0), new_basis.column(1), new_basis.column(2))};
}

BoundingBox ocs_box_to_world_box(const BoundingBox& box, const Vector3D& normal) {
  // Exact comparison: only (0, 0, 1) skips the fold, so (0, 0, 2) still reorders an inverted box.
  if (normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0) return box;
  const Matrix3 basis = compute_ocs_basis(normal);
  constexpr double inf = std::numeric_limits<double>::infinity();
  BoundingBox world{{inf, inf, inf}, {-inf, -inf, -inf}};
  // Bits 0, 1 and 2 of corner pick min or max for x, y and z, covering all eight corners.
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3D p{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                     (corner & 4) ? box.max.z : box.min.z};
    world.include(ocs_to_world(basis, p));
  }
  return world;
}

}  // namespace quillmar
