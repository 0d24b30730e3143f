/*
 * Moves a multiline: translation shifts the start point and each vertex position, and a matrix
 * maps those as points.
 */
#include "entities/mline.hpp"

namespace quillmar {

// Only the vertex positions enter the box; the start point does not.
BoundingBox MLine::get_bounding_box() const {
  std::vector<Vector3D> positions;
  positions.reserve(vertices.size());
  for (const MLineVertex& v : vertices) positions.push_back(v.position);
  return BoundingBox::from_points(positions);
}

void MLine::translate(const Vector3D& offset) {
  start_point += offset;
  for (MLineVertex& v : vertices) v.position += offset;
}

void MLine::transform(const Matrix4& m) {
  start_point = m.transform_point(start_point);
  for (MLineVertex& v : vertices) {
    v.position = m.transform_point(v.position);
    // Directions and miters are mapped like the normal, not as points.
    v.direction = m.transform_normal(v.direction);
    v.miter = m.transform_normal(v.miter);
  }
  normal = m.transform_normal(normal);
}

}  // namespace quillmar
