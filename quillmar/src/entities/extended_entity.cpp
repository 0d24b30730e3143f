/*
 * Gives the extended entity its bounding box, translation and transform by visiting the variant
 * data and acting on each alternative it names. Alternatives that are not named give a default box
 * and are left unmoved. Transform moves the entity only by where the matrix sends the origin, so
 * the rotation, scale or mirror in it has no effect.
 */
#include "entities/extended_entity.hpp"

#include <cmath>
#include <type_traits>

namespace quillmar {

namespace {

// The box of two corners, per coordinate the NaN-aware minimum and maximum.
BoundingBox box_of_extents(const Vector3D& a, const Vector3D& b) { return BoundingBox::from_points({a, b}); }

// Shifts each point in place; an empty list is left as it is.
void move_all(std::vector<Vector3D>& points, const Vector3D& offset) {
  for (Vector3D& p : points) p = p + offset;
}

}  // namespace

BoundingBox ExtendedEntity::get_bounding_box() const {
  return std::visit(
      [](const auto& kind) -> BoundingBox {
        using T = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<T, SectionObject>) {
          // Copies the vertices and appends the back-line vertices, so one box covers both lists.
          std::vector<Vector3D> points = kind.vertices;
          points.insert(points.end(), kind.back_line_vertices.begin(), kind.back_line_vertices.end());
          return BoundingBox::from_points(points);
        } else if constexpr (std::is_same_v<T, ArcAlignedText>) {
          // The box is zero-size at the center, so the extent of the text itself is not counted.
          return {kind.center, kind.center};
        } else if constexpr (std::is_same_v<T, RText>) {
          return {kind.insertion_point, kind.insertion_point};
        } else if constexpr (std::is_same_v<T, GeoPositionMarker>) {
          return {kind.position, kind.position};
        } else if constexpr (std::is_same_v<T, PointCloud> || std::is_same_v<T, PointCloudEx>) {
          // Point clouds use their stored extents as the two corners instead of any points.
          return box_of_extents(kind.extents_min, kind.extents_max);
        } else {
          // Other alternatives give a default-made box.
          return {};
        }
      },
      data);
}

// Alternatives not named below keep their coordinates.
void ExtendedEntity::translate(const Vector3D& offset) {
  std::visit(
      [&offset](auto& kind) {
        using T = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<T, SectionObject>) {
          move_all(kind.vertices, offset);
          move_all(kind.back_line_vertices, offset);
        } else if constexpr (std::is_same_v<T, ArcAlignedText>) {
          kind.center = kind.center + offset;
        } else if constexpr (std::is_same_v<T, RText>) {
          kind.insertion_point = kind.insertion_point + offset;
        } else if constexpr (std::is_same_v<T, GeoPositionMarker>) {
          kind.position = kind.position + offset;  // the embedded text stays
        } else if constexpr (std::is_same_v<T, PointCloud>) {
          // Moves the extents together with the origins so the box from get_bounding_box follows
          // the move.
          kind.origin = kind.origin + offset;
          kind.extents_min = kind.extents_min + offset;
          kind.extents_max = kind.extents_max + offset;
          kind.ucs_origin = kind.ucs_origin + offset;
        } else if constexpr (std::is_same_v<T, PointCloudEx>) {
          // PointCloudEx has no origin of its own moved here, only the extents and the UCS origin.
          kind.extents_min = kind.extents_min + offset;
          kind.extents_max = kind.extents_max + offset;
          kind.ucs_origin = kind.ucs_origin + offset;
        }
      },
      data);
}

// For example, a pure rotation about the origin sends (0, 0, 0) to itself, so nothing changes. A
// matrix that also translates by (5, 0, 0) sends the origin to (5, 0, 0), so the entity moves by
// exactly that offset.
void ExtendedEntity::transform(const Matrix4& m) { translate(m.transform_point({0.0, 0.0, 0.0})); }

}  // namespace quillmar
