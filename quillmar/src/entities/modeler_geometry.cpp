/*
 * Gives the modeler entities a box built from their stored wires. Translate and transform move the
 * point, every wire point and every silhouette together with the ACIS model. modeler_parts finds
 * the shared part inside any of the four entity kinds.
 */
#include "entities/modeler_geometry.hpp"

#include <limits>

namespace quillmar {

BoundingBox ModelerParts::wire_box(bool zero_without_points) const {
  if (wires.empty()) return {};
  constexpr double kMax = std::numeric_limits<double>::max();
  // The corners start inverted, so the first included point sets both of them; if no wire holds a
  // point, this box is returned as it is unless zero_without_points is set.
  BoundingBox box{{kMax, kMax, kMax}, {-kMax, -kMax, -kMax}};
  bool any = false;
  for (const Wire& wire : wires) {
    for (const Vector3D& p : wire.points) box.include(p);
    any = any || !wire.points.empty();
  }
  return any || !zero_without_points ? box : BoundingBox{};
}

void ModelerParts::translate(const Vector3D& offset) {
  point += offset;
  // The model gets the same translation matrix as the points, so the model and the stored wires
  // stay aligned.
  acis.apply_transform(Matrix4::translation(offset));
  for (Wire& wire : wires) {
    for (Vector3D& p : wire.points) p += offset;
  }
  for (Silhouette& silhouette : silhouettes) {
    silhouette.target += offset;
    for (Wire& wire : silhouette.wires) {
      for (Vector3D& p : wire.points) p += offset;
    }
  }
}

void ModelerParts::transform(const Matrix4& m) {
  point = m.transform_point(point);
  acis.apply_transform(m);
  for (Wire& wire : wires) {
    for (Vector3D& p : wire.points) p = m.transform_point(p);
  }
  for (Silhouette& silhouette : silhouettes) {
    silhouette.target = m.transform_point(silhouette.target);
    // Silhouette directions go through transform_normal; in the tests a direction of (0, 0, 3)
    // scaled by 2 comes out as (0, 0, 1).
    silhouette.direction = m.transform_normal(silhouette.direction);
    silhouette.up_direction = m.transform_normal(silhouette.up_direction);
    for (Wire& wire : silhouette.wires) {
      for (Vector3D& p : wire.points) p = m.transform_point(p);
    }
  }
}

ModelerParts* modeler_parts(Entity& entity) {
  switch (entity.kind()) {
    case EntityKind::Solid3D: return entity.get_if<Solid3D>();
    case EntityKind::Region: return entity.get_if<Region>();
    case EntityKind::Body: return entity.get_if<Body>();
    case EntityKind::Surface: return entity.get_if<Surface>();
    default: return nullptr;
  }
}

// The const overload reuses the non-const lookup and does not change the entity.
const ModelerParts* modeler_parts(const Entity& entity) { return modeler_parts(const_cast<Entity&>(entity)); }

}  // namespace quillmar
