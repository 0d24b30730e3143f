#include "entities/extended_entity.hpp"

namespace quillmar {

// No kind held so far carries a position: all have the zero box and stay where they are.
BoundingBox ExtendedEntity::get_bounding_box() const { return {}; }

void ExtendedEntity::translate(const Vector3D&) {}

void ExtendedEntity::transform(const Matrix4& m) { translate(m.transform_point({0.0, 0.0, 0.0})); }

}  // namespace quillmar
