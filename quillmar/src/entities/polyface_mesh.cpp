#include "entities/polyface_mesh.hpp"

#include <cstdlib>
#include <utility>

#include "entities/polyline.hpp"

namespace quillmar {

BoundingBox PolyfaceMesh::get_bounding_box() const { return box_of_locations(vertices); }

void PolyfaceMesh::translate(const Vector3D& offset) { translate_locations(vertices, offset); }

void PolyfaceMesh::apply_matrix(const Matrix4& m) {
  transform_locations(vertices, m);
  normal = m.transform_normal(normal);
}

void PolyfaceMesh::apply_mirror_fixup() {
  for (PolyfaceFace& face : faces) {
    auto& [a, b, c, d] = face.vertex_indices;
    // A quadrilateral is reversed whole; a triangle (fourth index 0, or repeating the third) keeps
    // its fourth slot in place. Indices keep their signs as they move.
    if (d != 0 && std::abs(d) != std::abs(c)) {
      std::swap(a, d);
      std::swap(b, c);
    } else {
      std::swap(a, c);
    }
  }
}

}  // namespace quillmar
