/*
 * Bounding box and movement of a leader. The box spans the vertices alone. A translation shifts
 * the vertices and both offsets, and a matrix maps them as points and maps the two directions as
 * normals.
 */
#include "entities/leader.hpp"

namespace quillmar {

BoundingBox Leader::get_bounding_box() const { return BoundingBox::from_points(vertices); }

void Leader::translate(const Vector3D& offset) {
  for (Vector3D& v : vertices) v += offset;
  block_offset += offset;
  annotation_offset += offset;
}

void Leader::transform(const Matrix4& m) {
  for (Vector3D& v : vertices) v = m.transform_point(v);
  // The offsets are mapped as points, translation included.
  block_offset = m.transform_point(block_offset);
  annotation_offset = m.transform_point(annotation_offset);
  normal = m.transform_normal(normal);
  horizontal_direction = m.transform_normal(horizontal_direction);
}

}  // namespace quillmar
