/*
 * Computes a circle's world box from the square around it in its OCS. A transform takes the centre
 * to world coordinates, applies the matrix, and reads the result back in the OCS of the
 * transformed normal.
 */
#include "entities/circle.hpp"

#include "geometry/ocs.hpp"

namespace quillmar {

BoundingBox circle_bounding_box(const Vector3D& center, double radius, const Vector3D& normal) {
  const BoundingBox ocs_box{{center.x - radius, center.y - radius, center.z},
                           {center.x + radius, center.y + radius, center.z}};
  return ocs_box_to_world_box(ocs_box, normal);
}

BoundingBox Circle::get_bounding_box() const { return circle_bounding_box(center, radius, normal); }

// Only the centre moves. The world offset is turned into the OCS, so a tilted circle moves by the
// world vector.
void Circle::translate(const Vector3D& offset) { center += world_offset_to_ocs(offset, normal); }

void Circle::transform(const Matrix4& m) {
  const Vector3D new_normal = m.transform_normal(normal);
  const OcsFrames frames = ocs_frames_for_transform(normal, new_normal);
  center = frames.to_new_ocs.apply(m.transform_point(frames.to_world.apply(center)));
  // Sizes follow the image of the world X axis, whatever the OCS.
  radius *= m.x_axis_scale();
  normal = new_normal;
}

}  // namespace quillmar
