/*
 * Tests the polyline converters through convert_entity_by_type, together with the helpers they
 * rest on: count_distinct_xy_points, finish_curve_geometry and order_curve_fit_vertices. The
 * builders lw and pl2d turn BulgedVertex and CurveFitVertex lists into entities, leaving the other
 * fields at their defaults. line_of and ring_of pull coordinates out of a Converted result, and
 * reason_of renders any outcome as "converted" or a prefixed reason. The curve-fit tests print
 * orders as index lists so that a reordering can be read at a glance.
 */
#include "polylines.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

#include "conversion_expect.hpp"
#include "curve_fit_order.hpp"
#include "curves.hpp"
#include "entity_conversion.hpp"
#include "style.hpp"

namespace tolvane {
namespace {

using namespace tolvane::testing;

using Points = std::vector<Vector2D>;
// The reason given when polygonize_closed is on and a closed walk has fewer than three distinct xy
// points.
constexpr const char* kTooFewDistinct =
    "skipped: closed polyline has fewer than three distinct vertices; cannot form a polygon ring";

// Both helpers throw if the result is not Converted with the expected geometry, so a wrong outcome
// fails the test instead of being read silently.
const Points& line_of(const EntityConversion& c) { return std::get<LineStringGeometry>(std::get<Converted>(c).geometry).positions; }
const Points& ring_of(const EntityConversion& c) {
  return std::get<PolygonGeometry>(std::get<Converted>(c).geometry).rings.at(0);
}

// Builds an LwPolyline from x, y, bulge triples, leaving normal and elevation at the entity's
// defaults.
quillmar::LwPolyline lw(std::vector<BulgedVertex> vertices, bool closed) {
  quillmar::LwPolyline p;
  for (const auto& v : vertices) {
    quillmar::LwPolylineVertex x;
    x.location = {v.x, v.y};
    x.bulge = v.bulge;
    p.vertices.push_back(x);
  }
  p.closed = closed;
  return p;
}

// Points are compared for exact equality: 0 and -0.0 are equal, so the first three points collapse
// and the count is 2. NaN never equals itself, so the two NaN points count apart and, with {1,1},
// make 3. Swapped coordinates stay distinct.
TEST(CountDistinctXY, ExactEqualityWithSignedZeroAndNaN) {
  EXPECT_EQ(count_distinct_xy_points({}), 0u);
  EXPECT_EQ(count_distinct_xy_points({{0, 0}, {-0.0, 0}, {0, -0.0}, {1, 0}}), 2u);
  EXPECT_EQ(count_distinct_xy_points({{kNaN, 0}, {kNaN, 0}, {1, 1}, {1, 1}}), 3u);
  EXPECT_EQ(count_distinct_xy_points({{1, 2}, {2, 1}, {1, 2}}), 2u);
}

// Each x value appears twice, 100000 positions apart, so duplicates must be matched across the
// whole list; 200000 inputs give exactly 100000 distinct points.
TEST(CountDistinctXY, LargeInputStaysQuick) {
  Points many;
  for (int i = 0; i < 200000; ++i) many.push_back({static_cast<double>(i % 100000), 0.5});
  EXPECT_EQ(count_distinct_xy_points(many), 100000u);
}

// Arguments are points, is_closed, approximated, polygonize, context and warnings. An open walk
// stays a line even when polygonizing. A closed line keeps its stored clockwise order and gains a
// closing point (4 become 5). A polygon ring is turned counter-clockwise.
TEST(FinishCurve, ClosingAndOrientation) {
  const Points clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  auto open_line = finish_curve_geometry(clockwise, false, false, true, {}, {});
  EXPECT_EQ(line_of(open_line), clockwise);

  auto closed_line = finish_curve_geometry(clockwise, true, false, false, {}, {});
  EXPECT_EQ(line_of(closed_line).size(), 5u);
  EXPECT_EQ(line_of(closed_line)[1], (Vector2D{0, 1}));  // stored order kept

  auto polygon = finish_curve_geometry(clockwise, true, false, true, {}, {});
  const Points expected{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  EXPECT_EQ(ring_of(polygon), expected);

  // If the last point already equals the first, no second closing point is added, for a line or
  // for a ring.
  const Points already_closed{{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  EXPECT_EQ(line_of(finish_curve_geometry(already_closed, true, false, false, {}, {})).size(), 4u);
  EXPECT_EQ(ring_of(finish_curve_geometry(already_closed, true, false, true, {}, {})).size(), 4u);

  // Three points with only two distinct ones cannot make a ring, and the warning passed in does
  // not appear in the reason.
  EXPECT_EQ(reason_of(finish_curve_geometry({{0, 0}, {1, 0}, {1, 0}}, true, false, true, {}, {"kept?"})),
            kTooFewDistinct);
}

// The same closing and orientation rules hold when the input is an LWPOLYLINE. Without bulges,
// is_closed is the only property.
TEST(LwPolylineBranch, ClosedSquareListedClockwise) {
  auto square = lw({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, true);
  ConvertOptions polygonize;
  polygonize.polygonize_closed = true;
  auto polygon = convert_entity_by_type(square, polygonize, {});
  EXPECT_EQ(ring_of(polygon), (Points{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  const auto& props = std::get<Converted>(polygon).properties;
  ASSERT_EQ(props.size(), 1u);  // no arcs: not approximated
  EXPECT_EQ(props[0].key, "is_closed");

  auto line = convert_entity_by_type(square, {}, {});
  EXPECT_EQ(line_of(line), (Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}));

  // Two equal vertices out of three leave two distinct points: the polygon is skipped, but the
  // closed line still converts.
  auto two_coincide = lw({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, true);
  EXPECT_EQ(reason_of(convert_entity_by_type(two_coincide, polygonize, {})), kTooFewDistinct);
  EXPECT_EQ(reason_of(convert_entity_by_type(two_coincide, {}, {})), "converted");
}

// Coarse tolerance keeps the sample counts small. The closed case is 3 vertices plus 11 interior
// samples of the half circle from (2,2) back to (0,0), plus the closing point, 15 in all; its
// second property comes from being approximated.
TEST(LwPolylineBranch, Bulges) {
  ConvertOptions options;
  options.curve_tolerance = 1;  // coarse: 15-degree steps on a unit radius
  // The bulge of the last vertex of an open polyline is never used.
  auto open = convert_entity_by_type(lw({{0, 0, 0}, {2, 0, 1}}, false), options, {});
  EXPECT_EQ(line_of(open).size(), 2u);
  EXPECT_EQ(std::get<Converted>(open).warnings, Strings{});

  // Closed: the last vertex's bulge bends the closing segment into a half circle.
  auto closed = convert_entity_by_type(lw({{0, 0, 0}, {2, 0, 0}, {2, 2, 1}}, true), options, {});
  const auto& pts = line_of(closed);
  EXPECT_EQ(pts.size(), 3u + 11u + 1u);  // vertices, interior arc points, closing point
  EXPECT_EQ(std::get<Converted>(closed).warnings,
            Strings{"arc segments tessellated with chord tolerance 1 drawing units"});
  EXPECT_EQ(std::get<Converted>(closed).properties.size(), 2u);

  // A bulged segment between coincident vertices only warns.
  auto coincident = convert_entity_by_type(lw({{0, 0, 1}, {0, 0, 0}, {1, 0, 0}}, false), options, {});
  EXPECT_EQ(std::get<Converted>(coincident).warnings,
            Strings{"arc segment with coincident endpoints collapsed to a point"});
  EXPECT_EQ(std::get<Converted>(coincident).properties.size(), 1u);
}

// One vertex is skipped, but a zero normal on the same entity turns it into a failure, because the
// normal is checked first. A NaN bulge fails, and so does a NaN elevation even when every vertex
// is finite.
TEST(LwPolylineBranch, FailureOrder) {
  auto one = lw({{0, 0, 0}}, false);
  EXPECT_EQ(reason_of(convert_entity_by_type(one, {}, {})), "skipped: polyline has fewer than two vertices");
  one.normal = {0, 0, 0};
  EXPECT_EQ(reason_of(convert_entity_by_type(one, {}, {})), "failed: zero or non-finite extrusion normal");
  auto nan_bulge = lw({{0, 0, 0}, {1, 0, kNaN}}, false);
  EXPECT_EQ(reason_of(convert_entity_by_type(nan_bulge, {}, {})), "failed: non-finite coordinates");
  auto high = lw({{0, 0, 0}, {1, 0, 0}}, false);
  high.elevation = kNaN;
  EXPECT_EQ(reason_of(convert_entity_by_type(high, {}, {})), "failed: non-finite coordinates");
}

// Builds a Polyline2D with z 0, setting vertex flag 1 on fitted vertices.
quillmar::Polyline2D pl2d(std::vector<CurveFitVertex> vertices, std::int16_t flags) {
  quillmar::Polyline2D p;
  for (const auto& v : vertices) {
    quillmar::Polyline2DVertex x;
    x.location = {v.x, v.y, 0};
    x.bulge = v.bulge;
    x.flags = v.fitted ? 1 : 0;
    p.vertices.push_back(x);
  }
  p.flags = flags;
  return p;
}

// With elevation 0, the first vertex's z of 5 becomes the elevation, so the z-dropped warning
// appears. Minus zero behaves the same, and flag 4 skips as spline-fit.
TEST(Polyline2DBranch, ElevationFromTheFirstVertexAndFlags) {
  auto p = pl2d({{0, 0, 0, false}, {1, 0, 0, false}}, 0);
  p.vertices[0].location.z = 5;
  auto lifted = convert_entity_by_type(p, {}, {});
  EXPECT_EQ(std::get<Converted>(lifted).warnings, Strings{kZDroppedWarning});
  p.elevation = -0.0;  // either zero takes the vertex z
  EXPECT_EQ(std::get<Converted>(convert_entity_by_type(p, {}, {})).warnings, Strings{kZDroppedWarning});

  EXPECT_EQ(reason_of(convert_entity_by_type(pl2d({{0, 0}, {1, 0}}, 4), {}, {})),
            "skipped: spline-fit polyline smoothing is not evaluated yet");
}

// Flag 2 converts, adding curve_fit as the last property and a warning with a fitted count of 0.
// One frame vertex cannot form a segment, so that case is skipped with the order function's
// reason.
TEST(Polyline2DBranch, CurveFitPropertiesAndWarning) {
  auto p = pl2d({{0, 0, 0, false}, {1, 0, 0, false}}, 2);
  auto result = convert_entity_by_type(p, {}, {});
  auto& c = std::get<Converted>(result);
  EXPECT_EQ(c.properties.back().key, "curve_fit");
  EXPECT_EQ(c.warnings.back(), "curve-fit polyline: 0 fitted vertices ordered by biarc tangent continuity");

  auto one_frame = pl2d({{0, 0, 0, false}, {1, 0, 0, true}}, 2);
  EXPECT_EQ(reason_of(convert_entity_by_type(one_frame, {}, {})),
            "skipped: curve-fit polyline has 1 frame vertices; at least two are needed");
}

// On plain POLYLINE, flags 2 and 4 both give the spline-fit reason and flags 16 and 64 the mesh
// reason. On the 3D kind, a vertex z of 3 warns, one vertex skips, and spline-fit outranks the
// count.
TEST(StraightPolylines, PlainAnd3DKinds) {
  quillmar::Polyline plain;
  plain.vertices = {{{0, 0, 0}, 0}, {{1, 0, 0}, 0}};
  EXPECT_EQ(reason_of(convert_entity_by_type(plain, {}, {})), "converted");
  for (std::int16_t flags : {2, 4}) {
    plain.flags = flags;
    EXPECT_EQ(reason_of(convert_entity_by_type(plain, {}, {})),
              "skipped: spline-fit polyline smoothing is not evaluated yet");
  }
  for (std::int16_t flags : {16, 64}) {
    plain.flags = flags;
    EXPECT_EQ(reason_of(convert_entity_by_type(plain, {}, {})),
              "skipped: polygon/polyface meshes are not converted by the native backend yet");
  }

  quillmar::Polyline3D p3;
  p3.vertices = {{0, {0, 0, 0}, 0}, {0, {1, 0, 3}, 0}};
  auto lifted = convert_entity_by_type(p3, {}, {});
  EXPECT_EQ(std::get<Converted>(lifted).warnings, Strings{kZDroppedWarning});
  EXPECT_EQ(std::get<Converted>(lifted).properties.size(), 1u);
  p3.vertices.resize(1);
  EXPECT_EQ(reason_of(convert_entity_by_type(p3, {}, {})), "skipped: polyline has fewer than two vertices");
  p3.spline_fit = true;
  EXPECT_EQ(reason_of(convert_entity_by_type(p3, {}, {})), "skipped: spline-fit polyline smoothing is not evaluated yet");
  p3.spline_fit = false;
  p3.is_polyface_mesh = true;
  EXPECT_EQ(reason_of(convert_entity_by_type(p3, {}, {})),
            "skipped: polygon/polyface meshes are not converted by the native backend yet");
}

// ---- curve-fit vertex order ----

std::string order_text(const std::vector<CurveFitVertex>& v, bool closed) {
  // Renders either the skip reason or the indices, each followed by a space, for direct string
  // comparison.
  auto result = order_curve_fit_vertices(v, closed);
  if (auto* reason = std::get_if<std::string>(&result)) return *reason;
  std::string out;
  for (std::size_t i : std::get<std::vector<std::size_t>>(result)) out += std::to_string(i) + " ";
  return out;
}

// Straight segments (bulge 0) between collinear points join without a kink.
TEST(CurveFitOrder, StoredOrderWhenTangentContinuous) {
  // Collinear straight segments keep their stored order. Without fitted vertices the stored order
  // is kept even around the kink at (2,0).
  EXPECT_EQ(order_text({{0, 0, 0, false}, {1, 0, 0, true}, {2, 0, 0, false}}, false), "0 1 2 ");
  EXPECT_EQ(order_text({{0, 0, 0, false}, {2, 0, 0, false}, {5, 5, 0, false}}, false), "0 1 2 ");  // no fitted
}

TEST(CurveFitOrder, FittedVerticesStoredAfterTheFrame) {
  // Frame F0, F1, F2 along a line, then g2 (between F1 and F2) and g1 (between F0 and F1).
  const std::vector<CurveFitVertex> v{
      {0, 0, 0, false}, {2, 0, 0, false}, {4, 0, 0, false}, {3, 0, 0, true}, {1, 0, 0, true}};
  // The frame sits at x 0, 2 and 4, with fitted vertices at x 3 (index 3) and x 1 (index 4). The
  // order 0 4 1 3 2 walks x = 0, 1, 2, 3, 4.
  EXPECT_EQ(order_text(v, false), "0 4 1 3 2 ");
  // Two fitted vertices on one segment, stored in reverse, come out sorted along it.
  const std::vector<CurveFitVertex> w{{0, 0, 0, false}, {4, 0, 0, false}, {3, 0, 0, true}, {1, 0, 0, true}};
  // Frame at x 0 and 4 with fitted vertices at 3 and 1: the order 0 3 2 1 gives x = 0, 1, 3, 4.
  EXPECT_EQ(order_text(w, false), "0 3 2 1 ");
}

TEST(CurveFitOrder, SkipReasons) {
  // The last frame vertex of an open polyline still carries a bulge.
  EXPECT_EQ(order_text({{0, 0, 0, false}, {2, 0, 0.5, false}, {1, 0, 0, true}}, false),
            "curve-fit polyline is inconsistent: its last frame vertex still starts a segment");
  // A fitted vertex on a frame vertex fits no segment (value pi on both).
  EXPECT_EQ(order_text({{0, 0, 0, false}, {2, 0, 0, false}, {5, 5, 0, false}, {2, 0, 0, true}}, false),
            "curve-fit polyline: the fitted vertices do not map unambiguously onto the frame");
  // Equally good on two segments of a closed frame.
  EXPECT_EQ(order_text({{0, 0, 0, false}, {2, 0, 0, false}, {1, 1, 0, true}}, true),
            "curve-fit polyline: the fitted vertices do not map unambiguously onto the frame");
  // Tangent-continuous through arcs of bulge 1, but beyond the end of the only frame segment.
  EXPECT_EQ(order_text({{0, 0, 1, false}, {2, 0, 0, false}, {3, 0, 1, true}}, false),
            "curve-fit polyline: a fitted vertex falls outside its frame segment");
}

// A damaged file can hold a huge curve-fit polyline whose stored order is not smooth; weighing
// every fitted vertex against every segment would stall, so it is skipped past a bound.
TEST(CurveFitOrder, TooManyPairsIsSkippedQuickly) {
  // The frame zigzags between y 0 and 1, so its stored order is not smooth, and the open frame has
  // 2999 segments. Pairing 3000 fitted vertices with them would mean about nine million weighings,
  // so the reason reports both counts.
  std::vector<CurveFitVertex> v;
  for (int i = 0; i < 3000; ++i) v.push_back({double(i), double(i % 2), 0, false});
  for (int i = 0; i < 3000; ++i) v.push_back({i + 0.5, 7.0, 0, true});
  EXPECT_EQ(order_text(v, false),
            "curve-fit polyline: too many vertices to reorder (3000 fitted, 2999 frame segments)");
}

}  // namespace
}  // namespace tolvane
