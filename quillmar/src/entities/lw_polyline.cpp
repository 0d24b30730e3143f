/*
 * Gives a lightweight polyline its box, translation and transform. Its vertices stay 2D in the OCS
 * of its normal, and each is lifted to 3D at the elevation before it is mapped.
 */
#include "entities/lw_polyline.hpp"

#include "geometry/ocs.hpp"

namespace quillmar {

BoundingBox LwPolyline::get_bounding_box() const {
  if (vertices.empty()) return {};
  std::vector<Vector3D> points;
  points.reserve(vertices.size());
  for (const LwPolylineVertex& v : vertices) points.push_back({v.location.x, v.location.y, elevation});
  return ocs_box_to_world_box(BoundingBox::from_points(points), normal);
}

void LwPolyline::translate(const Vector3D& offset) {
  // The offset re-expressed in the OCS: its x and y shift every vertex and its z the elevation.
  const Vector3D d = world_offset_to_ocs(offset, normal);
  for (LwPolylineVertex& v : vertices) {
    v.location.x += d.x;
    v.location.y += d.y;
  }
  elevation += d.z;
}

void LwPolyline::apply_matrix(const Matrix4& m) {
  const Vector3D new_normal = m.transform_normal(normal);
  const OcsFrames frames = ocs_frames_for_transform(normal, new_normal);
  const bool reverses = m.determinant3() < 0.0;  // a NaN determinant changes nothing
  // Without vertices the elevation still moves, as the plane's origin would.
  Vector3D last = frames.carry(m, {0.0, 0.0, elevation});
  for (LwPolylineVertex& v : vertices) {
    // Each point goes from the old OCS through m into the new OCS; the z of the last carried point
    // becomes the new elevation.
    last = frames.carry(m, {v.location.x, v.location.y, elevation});
    v.location = {last.x, last.y};
    if (reverses) v.bulge = -v.bulge;
  }
  elevation = last.z;
  normal = new_normal;
}

}  // namespace quillmar
