/*
 * Gives the point entity a box of zero size at its location, plus translation and a matrix map
 * that carries the location as a point and the normal as a normal.
 */
#include "entities/point.hpp"

namespace quillmar {

BoundingBox Point::get_bounding_box() const { return {location, location}; }

void Point::translate(const Vector3D& offset) { location += offset; }

void Point::transform(const Matrix4& m) {
  location = m.transform_point(location);
  normal = m.transform_normal(normal);
}

}  // namespace quillmar
