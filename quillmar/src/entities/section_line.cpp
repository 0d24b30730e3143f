/*
 * Carries out the geometry operations for section lines and drawing-view borders. A section line
 * holds world-space vertices and a planar summary (label, start and end points, the y of the end
 * directions). take_summary_from_vertices must run after the vertices are filled to derive that
 * summary. After that, translate and transform update the vertices and the summary points side by
 * side, but never the direction y values. A drawing view's points are planar and taken at z = 0.
 * Both entity types share map_planar to send a 2D point through a 4×4 matrix.
 */
#include "entities/section_line.hpp"

#include <cmath>
#include <limits>

namespace quillmar {

namespace {

// Lifts the point to z = 0, maps it with transform_point and keeps only x and y, so a matrix that
// moves z or tilts the plane loses that part.
Vector2D map_planar(const Matrix4& m, const Vector2D& p) {
  const Vector3D q = m.transform_point({p.x, p.y, 0.0});
  return {q.x, q.y};
}

}  // namespace

void SectionLine::take_summary_from_vertices() {
  if (vertices.empty()) return;
  for (const SectionLineVertex& v : vertices) {
    // The first non-empty label wins and later labels are ignored. With labels "", "", "B", "C"
    // the label becomes "B". If every label is empty, the earlier label stays.
    if (!v.label.empty()) {
      label = v.label;
      break;
    }
  }
  const SectionLineVertex& first = vertices.front();
  const SectionLineVertex& last = vertices.back();
  start_point = {first.point.x, first.point.y};
  end_point = {last.point.x, last.point.y};
  // Only the y components are copied. Translate and transform never update these two values
  // afterwards.
  start_direction_y = first.direction.y;
  end_direction_y = last.direction.y;
}

BoundingBox SectionLine::get_bounding_box() const {
  if (vertices.empty()) {
    // With no vertices the box comes from the summary points, so it is flat at z = 0.
    return BoundingBox::from_points({{start_point.x, start_point.y, 0.0}, {end_point.x, end_point.y, 0.0}});
  }
  // Seeding with the front point keeps the box from starting at a default box that would pull in
  // the origin. Including the front point again in the loop does no harm.
  BoundingBox box = BoundingBox::from_points({vertices.front().point});
  for (const SectionLineVertex& v : vertices) box.include(v.point);
  return box;
}

void SectionLine::translate(const Vector3D& offset) {
  for (SectionLineVertex& v : vertices) v.point += offset;
  // The summary points take only the offset's x and y. The offset's z moves the vertices but not
  // the summary.
  start_point = {start_point.x + offset.x, start_point.y + offset.y};
  end_point = {end_point.x + offset.x, end_point.y + offset.y};
}

void SectionLine::transform(const Matrix4& m) {
  for (SectionLineVertex& v : vertices) {
    // The tip is mapped before the point is overwritten, since it needs the old point. A
    // translation moves tip and point alike and leaves the direction unchanged. A uniform scale of
    // 2 turns (0,1,0) into (0,2,0).
    const Vector3D tip = m.transform_point(v.point + v.direction);
    v.point = m.transform_point(v.point);
    v.direction = tip - v.point;
  }
  start_point = map_planar(m, start_point);
  end_point = map_planar(m, end_point);
}

BoundingBox DrawingView::get_bounding_box() const {
  // The corners are used as stored. If border_min lies above border_max, the box comes out
  // inverted.
  return {{border_min.x, border_min.y, 0.0}, {border_max.x, border_max.y, 0.0}};
}

void DrawingView::translate(const Vector3D& offset) {
  // All three planar points move by the offset's x and y. Its z is dropped.
  for (Vector2D* p : {&border_min, &border_max, &reference_point}) *p = {p->x + offset.x, p->y + offset.y};
}

void DrawingView::transform(const Matrix4& m) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The infinite seeds let the first mapped corner set both low and high.
  Vector2D low{inf, inf};
  Vector2D high{-inf, -inf};
  // All four corners are mapped because a rotation can move any of them to the extreme. For
  // example, a quarter turn sends (1,2)-(5,7) to (-2,1), (-2,5), (-7,5) and (-7,1), which gives
  // the box (-7,1) to (-2,5).
  for (const Vector2D& corner : {border_min, Vector2D{border_max.x, border_min.y}, border_max,
                                 Vector2D{border_min.x, border_max.y}}) {
    const Vector2D q = map_planar(m, corner);
    // fmin and fmax pass over NaN results.
    low = {std::fmin(low.x, q.x), std::fmin(low.y, q.y)};
    high = {std::fmax(high.x, q.x), std::fmax(high.y, q.y)};
  }
  border_min = low;
  border_max = high;
  // The reference point is mapped as a plain point and takes no part in the box.
  reference_point = map_planar(m, reference_point);
}

}  // namespace quillmar
