/*
 * Gives rays and construction lines their geometry and instantiates both kinds of the template
 * here. Each box reaches a fixed far distance along the direction in place of infinity.
 */
#include "entities/ray_xline.hpp"

namespace quillmar {

namespace {
// A far distance used as the end of a box; the points it produces are far from ordinary drawing
// coordinates.
constexpr double far_away = 1e10;
}

template <EntityKind Kind>
BoundingBox InfiniteLine<Kind>::get_bounding_box() const {
  const Vector3D far_end = base_point + far_away * direction;
  if constexpr (Kind == EntityKind::Ray) {
    return BoundingBox::from_points({base_point, far_end});
  } else {
    // An XLINE also reaches the same distance backwards from the base point. With a zero
    // direction, both ends fall on the base point.
    return BoundingBox::from_points({base_point - far_away * direction, far_end});
  }
}

template <EntityKind Kind>
void InfiniteLine<Kind>::translate(const Vector3D& offset) {
  base_point += offset;
}

template <EntityKind Kind>
void InfiniteLine<Kind>::transform(const Matrix4& m) {
  base_point = m.transform_point(base_point);
  // Translation moves only the base point, because the direction does not change under a shift.
  direction = m.transform_normal(direction);
}

template struct InfiniteLine<EntityKind::Ray>;
template struct InfiniteLine<EntityKind::XLine>;

}  // namespace quillmar
