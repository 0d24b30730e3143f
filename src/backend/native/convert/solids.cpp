/*
 * Turns SOLID and 3DFACE entities into closed polygon outlines in drawing XY. convert_solid and
 * convert_face3d first reject non-finite corners; a SOLID is also lifted out of the object
 * coordinates of its normal. Both then go through convert_outline, which maps every corner through
 * the insert context, notes any Z it drops and hands the XY corners to face_outline_geometry. That
 * function closes the ring, splits a four-corner bow tie into two triangles at the crossing, and
 * otherwise rejects zero area and turns the ring counter-clockwise; its faults become Skipped
 * results with reasons specific to each entity.
 */
#include "solids.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "conversion_support.hpp"
#include "curves.hpp"
#include "geometry/ocs.hpp"
#include "ring_nesting.hpp"
#include "style.hpp"

namespace tolvane {
namespace {

// Exact comparison with no tolerance, so near-equal corners stay distinct.
bool same_xy(const Vector2D& a, const Vector2D& b) { return a.x == b.x && a.y == b.y; }

// Positive when o, a, b turn counter-clockwise, e.g. o (0,0), a (1,0), b (0,1) gives 1·1 - 0·0 =
// 1.
double cross(const Vector2D& o, const Vector2D& a, const Vector2D& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Where the segments a-b and c-d cross inside both, if they do.
std::optional<Vector2D> crossing(const Vector2D& a, const Vector2D& b, const Vector2D& c, const Vector2D& d) {
  const double ca = cross(a, b, c);
  const double da = cross(a, b, d);
  const double ac = cross(c, d, a);
  const double bc = cross(c, d, b);
  // Strict signs: an endpoint lying on the other segment gives a zero and counts as no crossing,
  // so a corner touching the opposite edge leaves the outline one polygon.
  const bool apart_cd = (ca > 0.0 && da < 0.0) || (ca < 0.0 && da > 0.0);
  const bool apart_ab = (ac > 0.0 && bc < 0.0) || (ac < 0.0 && bc > 0.0);
  if (!apart_cd || !apart_ab) return std::nullopt;
  const double t = ac / (ac - bc);  // a's side of c-d to b's, linear along a-b
  // E.g. a (0,0), b (2,2), c (2,0), d (0,2): ac = 4 and bc = -4, so t = 0.5 and the crossing is
  // (1,1).
  return Vector2D{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The closed triangle turned counter-clockwise (its first position stays first), or none when
// it has no area.
std::optional<Ring> oriented_triangle(const Vector2D& a, const Vector2D& b, const Vector2D& c) {
  Ring ring{a, b, c, a};
  const double area = ring_signed_area(ring);
  if (is_zero_area_ring(ring, area)) return std::nullopt;
  // Reversing a, b, c, a gives a, c, b, a, so the first position stays at both ends.
  if (area < 0.0) std::reverse(ring.begin(), ring.end());
  return ring;
}

// The two triangles of a bow tie p0 p1 p2 p3 whose edges `first` and `first + 2` cross at x.
std::variant<FeatureGeometry, OutlineFault> bow_tie(const Ring& p, std::size_t first, const Vector2D& x) {
  std::optional<Ring> with_first_corner;
  std::optional<Ring> other;
  if (first == 0) {  // p0-p1 crosses p2-p3
    with_first_corner = oriented_triangle(p[0], x, p[3]);
    other = oriented_triangle(x, p[1], p[2]);
  } else {  // p1-p2 crosses p3-p0
    with_first_corner = oriented_triangle(p[0], p[1], x);
    other = oriented_triangle(x, p[2], p[3]);
  }
  // A triangle with no area is dropped: one survivor is returned as a plain Polygon, and none as
  // ZeroArea.
  MultiPolygonGeometry triangles;
  for (std::optional<Ring>* t : {&with_first_corner, &other}) {
    if (*t) triangles.polygons.push_back({std::move(**t)});
  }
  if (triangles.polygons.empty()) return OutlineFault::ZeroArea;
  if (triangles.polygons.size() == 1) return PolygonGeometry{std::move(triangles.polygons[0])};
  return triangles;
}

// The outline of four corners (block coordinates, in drawing order) mapped into drawing XY.
EntityConversion convert_outline(const std::array<Vector3D, 4>& corners, const InsertContext& context,
                                 const char* too_few, const char* zero_area) {
  std::vector<Vector2D> mapped;
  mapped.reserve(corners.size());
  ZTracker z;
  for (const Vector3D& c : corners) {
    const auto w = map_to_drawing(context, c);
    // A mapped coordinate that is not finite, for example one that overflows under the insert
    // transform, fails the whole entity.
    if (!w) return Failed{kNonFiniteCoordinates};
    mapped.push_back({w->x, w->y});
    z.take(w->z);
  }
  std::variant<FeatureGeometry, OutlineFault> outline = face_outline_geometry(std::move(mapped));
  if (const OutlineFault* fault = std::get_if<OutlineFault>(&outline)) {
    return Skipped{*fault == OutlineFault::TooFewCorners ? too_few : zero_area};
  }
  std::vector<std::string> warnings;
  warn_z_dropped(warnings, z.largest);
  return make_converted(std::move(std::get<FeatureGeometry>(outline)), {{"is_closed", true}}, std::move(warnings));
}

bool all_finite(const std::array<Vector3D, 4>& corners) {
  return std::all_of(corners.begin(), corners.end(), [](const Vector3D& c) { return is_finite(c); });
}

}  // namespace

std::variant<FeatureGeometry, OutlineFault> face_outline_geometry(std::vector<Vector2D> corners) {
  Ring ring;
  ring.reserve(corners.size() + 1);
  for (const Vector2D& p : corners) {
    // Only repeats of the previous position are dropped, so a last corner equal to the first
    // already closes the ring.
    if (ring.empty() || !same_xy(p, ring.back())) ring.push_back(p);
  }
  if (count_distinct_xy_points(ring) < 3) return OutlineFault::TooFewCorners;
  if (!same_xy(ring.back(), ring.front())) ring.push_back(ring.front());

  // Bow ties are looked for only with exactly four distinct corners; edges 0 and 2 are tried
  // before edges 1 and 3.
  if (ring.size() == 5 && count_distinct_xy_points(ring) == 4) {
    if (auto x = crossing(ring[0], ring[1], ring[2], ring[3])) return bow_tie(ring, 0, *x);
    if (auto x = crossing(ring[1], ring[2], ring[3], ring[0])) return bow_tie(ring, 1, *x);
  }
  const double area = ring_signed_area(ring);
  if (is_zero_area_ring(ring, area)) return OutlineFault::ZeroArea;
  if (area < 0.0) std::reverse(ring.begin(), ring.end());
  PolygonGeometry polygon;
  polygon.rings.push_back(std::move(ring));
  return polygon;
}

EntityConversion convert_solid(const quillmar::Solid& solid, const InsertContext& context) {
  // Swapping 3 and 4 walks the edge: stored corners (0,0), (1,0), (0,1), (1,1) become (0,0),
  // (1,0), (1,1), (0,1).
  std::array<Vector3D, 4> corners{solid.corner_1, solid.corner_2, solid.corner_4, solid.corner_3};
  if (!all_finite(corners)) return Failed{kNonFiniteCoordinates};
  // Checked before compute_ocs_basis, which needs a usable normal.
  if (!is_usable_normal(solid.normal)) return Failed{kBadExtrusionNormal};
  const quillmar::Matrix3 basis = quillmar::compute_ocs_basis(solid.normal);
  for (Vector3D& c : corners) c = lift(basis, c.x, c.y, c.z);
  return convert_outline(corners, context, "degenerate SOLID: fewer than three distinct corners",
                         "degenerate SOLID: zero-area outline");
}

EntityConversion convert_face3d(const quillmar::Face3D& face, const InsertContext& context) {
  // No normal is applied: 3DFACE corners are used as stored.
  const std::array<Vector3D, 4> corners{face.corner_1, face.corner_2, face.corner_3, face.corner_4};
  if (!all_finite(corners)) return Failed{kNonFiniteCoordinates};
  return convert_outline(corners, context, "degenerate 3DFACE: fewer than three distinct corners",
                         "degenerate 3DFACE: zero-area outline");
}

}  // namespace tolvane
