/*
 * Gives the three vertex-list polylines their geometry. The 3D and plain polylines work on world
 * locations directly, while the 2D polyline works in its OCS and converts through its normal.
 */
#include "entities/polyline.hpp"

#include "geometry/ocs.hpp"

namespace quillmar {

BoundingBox Polyline2D::get_bounding_box() const {
  // An empty polyline returns the default box without going through the OCS conversion.
  if (vertices.empty()) return {};
  return ocs_box_to_world_box(box_of_locations(vertices), normal);
}

void Polyline2D::translate(const Vector3D& offset) {
  // The world offset is converted into OCS terms, so its part along the normal goes into each
  // vertex's own z.
  translate_locations(vertices, world_offset_to_ocs(offset, normal));
}

void Polyline2D::apply_matrix(const Matrix4& m) {
  const Vector3D new_normal = m.transform_normal(normal);
  // The frames pair the old normal with the new one, so each OCS location is carried through the
  // world map into the new OCS.
  const OcsFrames frames = ocs_frames_for_transform(normal, new_normal);
  const bool reverses = m.determinant3() < 0.0;  // a NaN determinant changes nothing
  for (Polyline2DVertex& v : vertices) {
    v.location = frames.carry(m, v.location);
    // An orientation-reversing matrix turns a clockwise arc counter-clockwise, so the bulge
    // changes sign to describe the same arc.
    if (reverses) v.bulge = -v.bulge;
  }
  normal = new_normal;
}

BoundingBox Polyline3D::get_bounding_box() const { return box_of_locations(vertices); }

void Polyline3D::translate(const Vector3D& offset) { translate_locations(vertices, offset); }

void Polyline3D::transform(const Matrix4& m) { transform_locations(vertices, m); }

BoundingBox Polyline::get_bounding_box() const { return box_of_locations(vertices); }

void Polyline::translate(const Vector3D& offset) { translate_locations(vertices, offset); }

void Polyline::transform(const Matrix4& m) { transform_locations(vertices, m); }

}  // namespace quillmar
