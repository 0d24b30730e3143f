#pragma once
// Object coordinate systems: planar entities store their points in the frame that the
// arbitrary-axis rule derives from their extrusion normal.

#include "geometry/bounding_box.hpp"
#include "geometry/matrix.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// The OCS of an extrusion normal (need not be unit length): columns X axis, Y axis, unit normal.
// A zero normal gives the zero matrix.
Matrix3 compute_ocs_basis(const Vector3D& normal);

// X·p.x + Y·p.y + N·p.z: an OCS point in world coordinates.
Vector3D ocs_to_world(const Matrix3& basis, const Vector3D& p);
// (X·v, Y·v, N·v): a world point or vector in OCS coordinates.
Vector3D world_to_ocs(const Matrix3& basis, const Vector3D& v);
// A world offset expressed in the OCS of `normal`: how OCS entities translate.
Vector3D world_offset_to_ocs(const Vector3D& offset, const Vector3D& normal);

// The two frames an OCS entity's transform needs: old OCS to world, and world to the new OCS.
struct OcsFrames {
  Matrix3 to_world;    // axes of the old basis as columns
  Matrix3 to_new_ocs;  // axes of the new basis as rows

  // A point of the old OCS carried through m into the new OCS, divided by its own w.
  Vector3D carry(const Matrix4& m, const Vector3D& ocs_point) const {
    return to_new_ocs.apply(m.transform_point(to_world.apply(ocs_point)));
  }
};
OcsFrames ocs_frames_for_transform(const Vector3D& old_normal, const Vector3D& new_normal);

// The world box that holds a box given in the OCS of `normal`: its eight corners mapped to
// world. A normal of exactly (0, 0, 1) returns the box as it is.
BoundingBox ocs_box_to_world_box(const BoundingBox& box, const Vector3D& normal);

}  // namespace quillmar
