#include "ring_nesting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tolvane {
namespace {

using Rings = std::vector<Ring>;
using Polygons = std::vector<Rings>;

Ring square(double x0, double y0, double side) {
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
}
Ring rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}; }
Ring reversed(Ring r) {
  std::reverse(r.begin(), r.end());
  return r;
}

// Every result as a list of polygons.
Polygons polygons_of(const FeatureGeometry& g) {
  if (const auto* p = std::get_if<PolygonGeometry>(&g)) return {p->rings};
  return std::get<MultiPolygonGeometry>(g).polygons;
}

// The assembly as written down, test against every ring: depths from all pairs, holes by a scan
// of the polygon list.
Polygons reference(Rings rings) {
  for (Ring& r : rings) {
    if (r.size() >= 2 && ring_signed_area(r) < 0) std::reverse(r.begin(), r.end());
  }
  const std::size_t n = rings.size();
  std::vector<std::size_t> depth(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = 0; j < n; ++j) {
      if (j != k && !rings[k].empty() && ring_contains(rings[j], rings[k][0])) ++depth[k];
    }
  }
  Polygons out;
  std::vector<std::size_t> exterior_depth;
  for (std::size_t k = 0; k < n; ++k) {
    if (depth[k] % 2 == 0) {
      out.push_back({rings[k]});
      exterior_depth.push_back(depth[k]);
    }
  }
  for (std::size_t h = 0; h < n; ++h) {
    if (depth[h] % 2 == 0) continue;
    std::size_t candidate = out.size();
    for (std::size_t p = 0; p < out.size(); ++p) {
      if (!ring_contains(out[p][0], rings[h][0])) continue;
      if (candidate == out.size() || exterior_depth[p] >= exterior_depth[candidate]) candidate = p;
    }
    if (candidate < out.size()) {
      out[candidate].push_back(reversed(rings[h]));
    } else {
      out.push_back({rings[h]});
      exterior_depth.push_back(depth[h]);
    }
  }
  return out;
}

TEST(RingNesting, Cases) {
  const Ring a = square(0, 0, 100), b = square(10, 10, 80), c = square(20, 20, 60), d = square(30, 30, 40);
  // Two outer rings of depth 0 both hold the hole z (depth 3: in x, y and w); it goes to y, the
  // later one. w (depth 1, its first point in x only) goes to x.
  const Ring x = square(0, 0, 10), y{{15, 0}, {15, 10}, {5, 10}, {5, 0}, {15, 0}}, w = rect(4, 1, 9, 9);
  const Ring z = square(6, 2, 2);
  const Ring overlapping{{15, 5}, {15, 15}, {5, 15}, {5, 5}, {15, 5}};
  struct Case {
    const char* name;
    Rings rings;
    Polygons expected;
    bool multi;
  };
  const Case cases[] = {
      {"a clockwise square is turned round", {reversed(a)}, {{a}}, false},
      {"two disjoint squares", {square(0, 0, 1), square(5, 0, 1)}, {{square(0, 0, 1)}, {square(5, 0, 1)}}, true},
      {"a square with a hole", {a, b}, {{a, reversed(b)}}, false},
      {"three nested", {a, b, c}, {{a, reversed(b)}, {c}}, true},
      {"four nested: the hole goes to the deepest outer ring", {a, b, c, d}, {{a, reversed(b)}, {c, reversed(d)}}, true},
      {"the latest of equally deep outer rings wins", {x, y, w, z}, {{x, reversed(w)}, {y, reversed(z)}}, true},
      {"overlapping squares, first points outside each other", {rect(0, 0, 10, 10), overlapping},
       {{rect(0, 0, 10, 10)}, {overlapping}}, true},
      // Only the first point counts: the second ring mostly lies outside the first.
      {"a first point inside is enough", {square(0, 0, 10), rect(5, 5, 50, 6)},
       {{square(0, 0, 10), reversed(rect(5, 5, 50, 6))}}, false},
      // The hole's only holder is itself a hole: it starts a polygon of its own, counter-clockwise.
      {"a hole without an outer ring", {square(0, 0, 10), rect(5, 5, 30, 6), rect(20, 5.2, 25, 5.8)},
       {{square(0, 0, 10), reversed(rect(5, 5, 30, 6))}, {rect(20, 5.2, 25, 5.8)}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FeatureGeometry g = assemble_hatch_polygons(c.rings);
    EXPECT_EQ(std::holds_alternative<MultiPolygonGeometry>(g), c.multi);
    EXPECT_EQ(polygons_of(g), c.expected);
    EXPECT_EQ(polygons_of(g), reference(c.rings));
  }
}

Rings random_rings(std::mt19937& rng, std::size_t count) {
  std::uniform_real_distribution<double> at(0, 100);
  std::uniform_real_distribution<double> size(0.5, 60);
  Rings rings;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = at(rng), y = at(rng), sx = size(rng), sy = size(rng);
    switch (rng() % 3) {
      case 0: rings.push_back(rect(x, y, x + sx, y + sy)); break;
      case 1: rings.push_back(reversed(rect(x, y, x + sx, y + sy))); break;
      default: {
        // A triangle or a star-shaped ring, starting anywhere on it.
        Ring r;
        const std::size_t corners = 3 + rng() % 6;
        for (std::size_t k = 0; k < corners; ++k) {
          const double angle = 6.283185307179586 * double(k) / double(corners);
          const double radius = (k % 2 == 0 ? 1.0 : 0.4) * sx;
          r.push_back({x + radius * std::cos(angle), y + radius * std::sin(angle)});
        }
        std::rotate(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(rng() % corners), r.end());
        r.push_back(r.front());
        rings.push_back(r);
      }
    }
  }
  // Some rings on the same grid lines as others: shared edges and first points on boundaries.
  rings.push_back(rect(0, 0, 50, 50));
  rings.push_back(rect(50, 0, 100, 50));
  rings.push_back(rect(25, 25, 75, 75));
  return rings;
}

TEST(RingNesting, RandomSetsEqualTheAllPairsReference) {
  std::mt19937 rng(7143);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const Rings rings = random_rings(rng, 1 + rng() % 40);
    EXPECT_EQ(polygons_of(assemble_hatch_polygons(rings)), reference(rings));
  }
}

// Layouts that make an index along X alone quadratic: many rings side by side, many thin rings as
// wide as the whole set stacked in Y, and deep nesting.
TEST(RingNesting, LargeLayoutsAssembleQuickly) {
  struct Case {
    const char* name;
    std::size_t count;
    Ring (*ring)(std::size_t i, std::size_t n);
  };
  const Case cases[] = {
      {"squares in a row", 100000, [](std::size_t i, std::size_t) { return square(2.0 * double(i), 0, 1); }},
      {"thin rings stacked across the width", 100000,
       [](std::size_t i, std::size_t) { return rect(0, double(i), 1e5, double(i) + 0.5); }},
      {"nested squares", 2000, [](std::size_t i, std::size_t n) { return square(double(i), double(i), 2.0 * double(n - i)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rings rings;
    for (std::size_t i = 0; i < c.count; ++i) rings.push_back(c.ring(i, c.count));
    const auto start = std::chrono::steady_clock::now();
    const Polygons got = polygons_of(assemble_hatch_polygons(rings));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    if (c.count <= 2000) {
      EXPECT_EQ(got, reference(rings));
      ASSERT_EQ(got.size(), c.count / 2);
      EXPECT_EQ(got.back(), (Rings{rings[c.count - 2], reversed(rings[c.count - 1])}));
    } else {
      // Nothing nests: every ring is a polygon of its own, in order.
      ASSERT_EQ(got.size(), c.count);
      for (std::size_t i = 0; i < c.count; i += 997) EXPECT_EQ(got[i], Rings{rings[i]});
      // A smaller set of the same layout against the reference.
      const Rings few(rings.begin(), rings.begin() + 1500);
      EXPECT_EQ(polygons_of(assemble_hatch_polygons(few)), reference(few));
    }
  }
}

TEST(RingNesting, DegenerateInputs) {
  EXPECT_EQ(polygons_of(assemble_hatch_polygons({})), Polygons{});
  // An empty ring and a one-point ring hold nothing and are outer rings of their own.
  const Rings odd{{}, {{1, 1}}, square(0, 0, 5)};
  EXPECT_EQ(polygons_of(assemble_hatch_polygons(odd)), reference(odd));
  // NaN positions never hold anything and never break the index's order.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Rings broken{{{nan, nan}, {nan, 1}, {nan, nan}}, square(0, 0, 5), {{1, 1}, {2, 1}, {nan, 2}, {1, 1}}};
  EXPECT_EQ(polygons_of(assemble_hatch_polygons(broken)).size(), reference(broken).size());
  const double inf = std::numeric_limits<double>::infinity();
  const Rings unbounded{rect(-inf, -1, inf, 1), square(0, -0.5, 0.5), square(3, 3, 1)};
  EXPECT_EQ(polygons_of(assemble_hatch_polygons(unbounded)).size(), reference(unbounded).size());
}

}  // namespace
}  // namespace tolvane
