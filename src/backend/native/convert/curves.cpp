/*
 * Finishes tessellated curves as features. An open curve becomes a LineString. A closed curve
 * becomes a closed LineString, or, when polygonizing, a single-ring Polygon turned
 * counter-clockwise, provided it has at least three distinct positions. That test counts distinct
 * positions with a hash set keyed on coordinate bit patterns.
 */
#include "curves.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "conversion_support.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

struct BitsHash {
  std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const noexcept {
    // Mixes both bit patterns together, then folds the high bits back down so they also affect the
    // low bits of the result.
    const std::uint64_t h = p.first * 0x9E3779B97F4A7C15ULL ^ (p.second + 0x632BE59BD9B4E019ULL + (p.first << 6));
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// Equal doubles have equal bits once -0.0 is folded onto 0.0 (NaN is handled by the caller).
std::uint64_t key_bits(double v) { return std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v); }

bool same_xy(const Vector2D& a, const Vector2D& b) { return a.x == b.x && a.y == b.y; }

// Appends the first point when the last one differs from it.
void close_ring(std::vector<Vector2D>& points) {
  // An empty list stays empty; a list that already ends on its first point gets no second copy.
  if (!points.empty() && !same_xy(points.back(), points.front())) points.push_back(points.front());
}

}  // namespace

std::uint64_t count_distinct_xy_points(const std::vector<Vector2D>& points) {
  // A hash set gives the count of the pairwise scan in linear time.
  std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, BitsHash> seen;
  seen.reserve(points.size());
  std::uint64_t nan_positions = 0;
  for (const Vector2D& p : points) {
    // NaN never compares equal, so each such position counts on its own. For example, (0,0),
    // (-0,0), (NaN,1), (NaN,1) gives one set entry plus two, which is 3.
    if (std::isnan(p.x) || std::isnan(p.y)) {
      ++nan_positions;
      continue;
    }
    seen.insert({key_bits(p.x), key_bits(p.y)});
  }
  return seen.size() + nan_positions;
}

EntityConversion finish_curve_geometry(std::vector<Vector2D> points, bool is_closed, bool approximated,
                                       bool polygonize_closed, const InsertContext& context,
                                       std::vector<std::string> warnings) {
  // The threshold sits just above 1, so a scale of exactly 1 or rounding noise around it adds no
  // warning; only enlarging inserts stretch the chord error.
  if (approximated && context.insert_scale > 1.000000001) {
    warnings.push_back(quillmar::format(
        "placed by an insert with scale {}; the effective chord error scales accordingly", context.insert_scale));
  }
  // Room for the style properties the walker adds after these.
  std::vector<PropertyEntry> properties;
  properties.reserve(8);
  properties.emplace_back("is_closed", is_closed);
  if (approximated) properties.emplace_back("approximated", true);

  if (!is_closed) return make_converted(LineStringGeometry{std::move(points)}, std::move(properties), std::move(warnings));
  if (!polygonize_closed) {
    close_ring(points);
    return make_converted(LineStringGeometry{std::move(points)}, std::move(properties), std::move(warnings));
  }
  // Counted before closing, so a closing repeat of the first point cannot make up the third
  // distinct vertex.
  if (count_distinct_xy_points(points) < 3) {
    return Skipped{"closed polyline has fewer than three distinct vertices; cannot form a polygon ring"};
  }
  close_ring(points);
  if (points.size() >= 2) {
    // The sum is minus twice the signed area. For the counter-clockwise square
    // (0,0),(1,0),(1,1),(0,1),(0,0), v = -2 and -0.5·v = 1 is positive, so the ring is kept. A
    // clockwise ring gives a negative value and is reversed.
    double v = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      v += (points[i + 1].x - points[i].x) * (points[i].y + points[i + 1].y);
    }
    if (-0.5 * v < 0.0) std::reverse(points.begin(), points.end());  // clockwise: turn it round
  }
  PolygonGeometry polygon;
  polygon.rings.push_back(std::move(points));
  return make_converted(std::move(polygon), std::move(properties), std::move(warnings));
}

}  // namespace tolvane
