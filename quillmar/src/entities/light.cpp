/*
 * Moves a light's position and target together, by an offset or through a matrix as points.
 */
#include "entities/light.hpp"

namespace quillmar {

void Light::translate(const Vector3D& offset) {
  position += offset;
  target += offset;
}

void Light::transform(const Matrix4& m) {
  position = m.transform_point(position);
  target = m.transform_point(target);
}

}  // namespace quillmar
