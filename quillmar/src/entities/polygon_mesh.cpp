/*
 * Gives the polygon mesh its geometry from its vertex list alone: the box of the locations, and
 * the translation and matrix map of each location.
 */
#include "entities/polygon_mesh.hpp"

#include "entities/polyline.hpp"

namespace quillmar {

BoundingBox PolygonMesh::get_bounding_box() const { return box_of_locations(vertices); }

void PolygonMesh::translate(const Vector3D& offset) { translate_locations(vertices, offset); }

// The normal is not mapped here.
void PolygonMesh::transform(const Matrix4& m) { transform_locations(vertices, m); }

}  // namespace quillmar
