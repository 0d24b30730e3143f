#pragma once
// SOLID (and TRACE) and 3DFACE entities as polygons, always, whatever `polygonize_closed` says.
// A SOLID is drawn 1-2-4-3 in the object coordinates of its normal, a 3DFACE 1-2-3-4 in drawing
// coordinates. The outline rule is shared with the faces of polyface meshes.

#include <variant>
#include <vector>

#include "converter_records.hpp"
#include "entities/solid_face.hpp"

namespace tolvane {

// Why an outline gives no polygon.
enum class OutlineFault {
  TooFewCorners,  // fewer than three distinct positions
  ZeroArea,       // 1e-12 × extent² >= |area|: collinear corners, a face seen edge on
};

// The polygon of a face outline given by its three or four corners in drawing XY, in the order
// they are joined. Consecutive repeats are dropped and the ring is closed and turned
// counter-clockwise. A four-cornered outline whose opposite edges cross (a bow tie) becomes a
// MultiPolygon of the two triangles either side of the crossing, each counter-clockwise, the
// one holding the first corner first.
std::variant<FeatureGeometry, OutlineFault> face_outline_geometry(std::vector<Vector2D> corners);

EntityConversion convert_solid(const quillmar::Solid& solid, const InsertContext& context);
EntityConversion convert_face3d(const quillmar::Face3D& face, const InsertContext& context);

}  // namespace tolvane
