/*
 * Maps only a mesh's vertex positions. Faces and edges hold indices into them and stay, except
 * that the mirror fix-up reverses each face.
 */
#include "entities/mesh.hpp"

#include <algorithm>

namespace quillmar {

BoundingBox Mesh::get_bounding_box() const { return BoundingBox::from_points(vertices); }

void Mesh::translate(const Vector3D& offset) {
  for (Vector3D& v : vertices) v += offset;
}

void Mesh::transform(const Matrix4& m) {
  for (Vector3D& v : vertices) v = m.transform_point(v);
}

void Mesh::apply_mirror_fixup() {
  for (std::vector<std::int64_t>& face : faces) std::reverse(face.begin(), face.end());
}

}  // namespace quillmar
