/*
 * Tests convert_hatch through convert_entity_by_type. The cases cover entity-level failures and
 * skips, loop joining, closing and gap repair, and each reason a loop is dropped. Further cases
 * cover curved edges sampled from arcs, ellipses and splines, and placement by normal, elevation
 * and block transform, with nesting into a MultiPolygon. The helpers build hatches from edge lists
 * with pattern "ANGLE" and solid fill off, so those three fixed properties always lead the
 * property list.
 */
#include "hatches.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "conversion_expect.hpp"
#include "entity_conversion.hpp"
#include "ring_nesting.hpp"
#include "style.hpp"

namespace tolvane {
namespace {

using namespace tolvane::testing;
using quillmar::Hatch;
using quillmar::HatchBoundaryPath;
using quillmar::HatchCircularArcEdge;
using quillmar::HatchEdge;
using quillmar::HatchEllipticArcEdge;
using quillmar::HatchLineEdge;
using quillmar::HatchPolylineEdge;
using quillmar::HatchSplineEdge;
using Points = std::vector<Vector2D>;
using Edges = std::vector<HatchEdge>;
constexpr double kPi = std::numbers::pi;
// The properties of a hatch built by the helper below when nothing was repaired, curved or
// dropped.
const Strings kPlainProperties{"is_closed=true", "hatch_pattern=\"ANGLE\"", "hatch_solid=false"};
// The note for tolerance 0.05; any curved loop appends it last.
const std::string kChordNote = "arc segments tessellated with chord tolerance 0.05 drawing units";

Hatch hatch(std::vector<Edges> paths) {
  Hatch h;
  h.pattern.name = "ANGLE";
  h.solid_fill = false;
  // Each edge list becomes one boundary path.
  for (Edges& edges : paths) h.boundary_paths.push_back({std::move(edges), {}, 1});
  return h;
}

HatchLineEdge line(Vector2D a, Vector2D b) { return {a, b}; }

Edges square(double x0, double y0, double side) {
  const Vector2D a{x0, y0}, b{x0 + side, y0}, c{x0 + side, y0 + side}, d{x0, y0 + side};
  // A counter-clockwise square from (x0, y0); each edge ends where the next begins.
  return {line(a, b), line(b, c), line(c, d), line(d, a)};
}

HatchPolylineEdge polyline(std::vector<quillmar::HatchPolylineVertex> vertices, bool closed = true) {
  return {std::move(vertices), closed};
}

// The default tolerance of 0.05 matches kChordNote.
EntityConversion convert(const Hatch& h, double tolerance = 0.05, const InsertContext& context = {}) {
  ConvertOptions options;
  options.curve_tolerance = tolerance;
  return convert_entity_by_type(h, options, context);
}

const Points& ring_of(const EntityConversion& c, std::size_t i = 0) {
  return std::get<PolygonGeometry>(std::get<Converted>(c).geometry).rings.at(i);
}
// Deleted so that calling on a temporary conversion does not compile.
const Points& ring_of(EntityConversion&&, std::size_t = 0) = delete;  // the ring lives in the conversion
const Strings& warnings_of(const EntityConversion& c) { return std::get<Converted>(c).warnings; }

HatchSplineEdge spline_edge(std::int32_t degree, std::vector<double> knots, std::vector<Vector2D> controls,
                            std::vector<double> weights = {}) {
  HatchSplineEdge e;
  e.degree = degree;
  e.knots = std::move(knots);
  // Rational only when weights are given; otherwise every weight is 1.
  e.rational = !weights.empty();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    e.control_points.push_back({controls[i].x, controls[i].y, weights.empty() ? 1.0 : weights[i]});
  }
  return e;
}

TEST(Hatches, EntityChecks) {
  EXPECT_EQ(reason_of(convert(Hatch{})), "skipped: hatch has no boundary paths");
  Hatch high = hatch({square(0, 0, 1)});
  // A NaN elevation fails before any path is read.
  high.elevation = kNaN;
  EXPECT_EQ(reason_of(convert(high)), "failed: non-finite coordinates");
  // A normal of length 1e-13 counts as unusable, like the zero and NaN normals.
  for (const Vector3D normal : {Vector3D{0, 0, 0}, Vector3D{0, 0, 1e-13}, Vector3D{kNaN, 0, 1}}) {
    Hatch h = hatch({square(0, 0, 1)});
    h.normal = normal;
    EXPECT_EQ(reason_of(convert(h)), "failed: zero or non-finite extrusion normal");
  }
  // A ring point that the block transform makes infinite.
  InsertContext huge;
  // x scaled by 1e308: a corner at x = 10 becomes 1e309, which overflows to infinity.
  huge.transform.linear = {1e308, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(reason_of(convert(hatch({square(0, 0, 10)}), 0.05, huge)), "failed: non-finite coordinates");
  // A single line gives two points, so its only loop is dropped and the hatch is skipped.
  Hatch dropped = hatch({{line({0, 0}, {1, 0})}});
  EXPECT_EQ(reason_of(convert(dropped)), "skipped: hatch has no valid boundary loops after repair");
}

// Loops joined, closed, repaired or dropped: the first ring, the warnings and the properties.
TEST(Hatches, LoopBuilding) {
  const Vector2D a{0, 0}, b{1, 0}, c{1, 1}, d{0, 1};
  const Points unit_square{a, b, c, d, a};
  struct Case {
    const char* name;
    Hatch h;
    double tolerance;
    Points ring;            // empty: not compared
    std::size_t positions;  // 0: not compared
    Strings warnings;
    Strings properties;
  };
  // Tracing join with tolerance 0.05: the 0.01 gap keeps b and drops (1, 0.01); the 0.5 gap keeps
  // both points and warns; an edge starting at (0, -1) leaves a gap of 1 to close. Negative and
  // NaN tolerances fail every tolerance test, so even gaps of 0 are bridged: 2 + 3 × 2 points plus
  // the closing copy makes 9.
  const Case cases[] = {
      {"a square meeting exactly", hatch({square(0, 0, 1)}), 0.05, unit_square, 5, {}, kPlainProperties},
      {"an edge stored backwards is turned round", hatch({{line(a, b), line(c, b), line(c, d), line(d, a)}}), 0.05,
       unit_square, 5, {}, kPlainProperties},
      {"a clockwise square comes out counter-clockwise", hatch({{line(a, d), line(d, c), line(c, b), line(b, a)}}),
       0.05, unit_square, 5, {}, kPlainProperties},
      {"a gap of 0.01 is joined silently",
       hatch({{line(a, b), line({1, 0.01}, c), line(c, d), line(d, a)}}), 0.05, {a, b, c, d, a}, 5, {},
       kPlainProperties},
      {"a gap of 0.5 is bridged", hatch({{line(a, b), line({1, 0.5}, c), line(c, d), line(d, a)}}), 0.05,
       {a, b, {1, 0.5}, c, d, a}, 6, {"boundary loop 0: edge gap of 0.5 drawing units bridged"},
       {"is_closed=true", "hatch_pattern=\"ANGLE\"", "hatch_solid=false", "approximated=true"}},
      {"closed across a gap of 1", hatch({{line({0, -1}, b), line(b, c), line(c, d), line(d, a)}}), 0.05,
       {{0, -1}, b, c, d, a, {0, -1}}, 6, {"boundary loop 0 closed across a gap of 1 drawing units"},
       {"is_closed=true", "hatch_pattern=\"ANGLE\"", "hatch_solid=false", "approximated=true"}},
      {"a closed polyline of four vertices", hatch({{polyline({{a, 0}, {b, 0}, {c, 0}, {d, 0}})}}), 0.05, unit_square,
       5, {}, kPlainProperties},
      {"the same, open, meets its start within the tolerance", hatch({{polyline({{a, 0}, {b, 0}, {c, 0}, {d, 0}, {a, 0}}, false)}}),
       0.05, unit_square, 5, {}, kPlainProperties},
      {"a bulge of 1: a half circle", hatch({{polyline({{a, 0}, {b, 1}, {c, 0}, {d, 0}})}}), 0.05, {}, 0,
       {kChordNote}, {"is_closed=true", "hatch_pattern=\"ANGLE\"", "hatch_solid=false", "approximated=true"}},
      {"a full clockwise circle", hatch({{HatchCircularArcEdge{{0, 0}, 1, 0, 2 * kPi, false}}}), 0.05, {}, 0,
       {kChordNote}, {"is_closed=true", "hatch_pattern=\"ANGLE\"", "hatch_solid=false", "approximated=true"}},
      {"a zero-sweep arc is ignored",
       hatch({{HatchCircularArcEdge{{5, 5}, 1, 1, 1, true}, line(a, b), line(b, c), line(c, a)}}), 0.05,
       {a, b, c, a}, 4, {"zero-sweep circular arc edge ignored", kChordNote},
       {"is_closed=true", "hatch_pattern=\"ANGLE\"", "hatch_solid=false", "approximated=true"}},
      {"a radius-0 arc drops its loop; the next path converts",
       hatch({{HatchCircularArcEdge{{0, 0}, 0, 0, 1, true}, line(a, b)}, square(0, 0, 1)}), 0.05, unit_square, 5,
       {"boundary loop 0 dropped: circular arc edge with non-positive radius"},
       {"is_closed=true", "hatch_pattern=\"ANGLE\"", "hatch_solid=false", "hatch_loops_dropped=1"}},
      {"a negative tolerance bridges and closes every gap, also of 0", hatch({square(0, 0, 1)}), -1,
       {a, b, b, c, c, d, d, a, a}, 9,
       {"boundary loop 0: edge gap of 0 drawing units bridged", "boundary loop 0: edge gap of 0 drawing units bridged",
        "boundary loop 0: edge gap of 0 drawing units bridged", "boundary loop 0 closed across a gap of 0 drawing units"},
       {"is_closed=true", "hatch_pattern=\"ANGLE\"", "hatch_solid=false", "approximated=true"}},
      {"a NaN tolerance too", hatch({square(0, 0, 1)}), kNaN, {a, b, b, c, c, d, d, a, a}, 9,
       {"boundary loop 0: edge gap of 0 drawing units bridged", "boundary loop 0: edge gap of 0 drawing units bridged",
        "boundary loop 0: edge gap of 0 drawing units bridged", "boundary loop 0 closed across a gap of 0 drawing units"},
       {"is_closed=true", "hatch_pattern=\"ANGLE\"", "hatch_solid=false", "approximated=true"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntityConversion result = convert(c.h, c.tolerance);
    ASSERT_EQ(reason_of(result), "converted");
    const Points& ring = ring_of(result);
    if (!c.ring.empty()) {
      EXPECT_EQ(ring, c.ring);
    }
    if (c.positions != 0) {
      EXPECT_EQ(ring.size(), c.positions);
    }
    // At least a closed triangle.
    EXPECT_GE(ring.size(), 4u);
    EXPECT_EQ(ring.front(), ring.back());
    // Positive area: outer rings come out counter-clockwise whatever the input winding.
    EXPECT_GT(ring_signed_area(ring), 0.0);
    EXPECT_EQ(warnings_of(result), c.warnings);
    EXPECT_EQ(describe(result), c.properties);
  }
}

// Loops that cannot form a ring: the warning of each; a hatch of only such loops is skipped.
TEST(Hatches, DroppedLoops) {
  const Vector2D a{0, 0}, b{1, 0}, c{1, 1};
  // Two knots cannot serve degree 2 with three control points.
  HatchSplineEdge inconsistent = spline_edge(2, {0, 1}, {a, b, c});
  HatchSplineEdge one_fit = inconsistent;
  // One fit point is too few for the polyline fallback.
  one_fit.fit_points = {{0, 0}};
  // Degree 65 with 66 controls and clamped knots, 0s then 1s, n + p + 1 = 132 of them.
  HatchSplineEdge steep = spline_edge(65, {}, {});
  for (int i = 0; i < 66; ++i) steep.control_points.push_back({double(i), 0, 1});
  steep.knots.assign(66 + 65 + 1, 0.0);
  for (std::size_t i = 66; i < steep.knots.size(); ++i) steep.knots[i] = 1.0;
  struct Case {
    const char* name;
    Edges edges;
    std::string reason;
  };
  const Case cases[] = {
      {"radius 0", {HatchCircularArcEdge{{0, 0}, 0, 0, 1, true}}, "circular arc edge with non-positive radius"},
      {"negative radius", {HatchCircularArcEdge{{0, 0}, -1, 0, 1, true}}, "circular arc edge with non-positive radius"},
      {"NaN radius", {HatchCircularArcEdge{{0, 0}, kNaN, 0, 1, true}}, "circular arc edge with non-positive radius"},
      {"infinite angle", {HatchCircularArcEdge{{0, 0}, 1, 0, INFINITY, true}}, "non-finite arc edge angles"},
      {"elliptic: zero axis", {HatchEllipticArcEdge{{0, 0}, {0, 0}, 0.5, 0, 1, true}}, "degenerate elliptic arc edge"},
      {"elliptic: ratio 0", {HatchEllipticArcEdge{{0, 0}, {1, 0}, 0, 0, 1, true}}, "degenerate elliptic arc edge"},
      {"elliptic: NaN parameter", {HatchEllipticArcEdge{{0, 0}, {1, 0}, 0.5, kNaN, 1, true}}, "non-finite arc edge angles"},
      {"empty polyline", {HatchPolylineEdge{}}, "empty polyline boundary edge"},
      {"inconsistent knots, one fit point", {one_fit}, "invalid spline boundary edge"},
      {"degree above 64", {steep}, "invalid spline boundary edge"},
      {"empty parameter domain", {spline_edge(1, {0, 1, 1, 1, 1}, {a, b, c})}, "spline boundary edge with an empty parameter domain"},
      // Weights 1 and -1: the weight passes through 0 at t = 0.5, a sample.
      {"zero weight", {spline_edge(1, {0, 0, 1, 1}, {a, b}, {1, -1})}, "spline boundary edge evaluated to a non-finite point"},
      {"a NaN point", {line({0, 0}, {kNaN, 1}), line({1, 1}, {0, 0})}, "non-finite coordinates"},
      {"zero-sweep arc alone", {HatchCircularArcEdge{{0, 0}, 1, 1, 1, true}}, "fewer than three distinct points"},
      {"two points", {line(a, b)}, "fewer than three distinct points"},
      {"three collinear points", {line(a, b), line(b, {2, 0}), line({2, 0}, a)}, "zero-area (collinear) loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reason_of(convert(hatch({c.edges}))), "skipped: hatch has no valid boundary loops after repair");
    // The bad path comes first and a good square at (5,5) second, so the warning names loop 0 and
    // the ring starts at (5,5).
    const EntityConversion result = convert(hatch({c.edges, square(5, 5, 1)}));
    ASSERT_EQ(reason_of(result), "converted");
    const Strings& warnings = warnings_of(result);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "boundary loop 0 dropped: " + c.reason);
    // The fourth property, after the three fixed ones.
    EXPECT_EQ(describe(result).at(3), "hatch_loops_dropped=1");
    EXPECT_EQ(ring_of(result).front(), (Vector2D{5, 5}));
  }
  // A drop ends the loop: the edges after it are not read (no arc note of theirs).
  const EntityConversion stopped =
      convert(hatch({{HatchCircularArcEdge{{0, 0}, 0, 0, 1, true}, HatchCircularArcEdge{{0, 0}, 1, 1, 1, true}},
                     square(5, 5, 1)}));
  EXPECT_EQ(warnings_of(stopped), (Strings{"boundary loop 0 dropped: circular arc edge with non-positive radius"}));
}

TEST(Hatches, CurvedEdges) {
  // A weight of √0.5 on the middle control makes this quadratic an exact quarter of the unit
  // circle.
  const double h = std::sqrt(0.5);
  // A quarter of the unit circle as a rational spline, closed by two lines.
  const EntityConversion quarter = convert(hatch(
      {{spline_edge(2, {0, 0, 0, 1, 1, 1}, {{1, 0}, {1, 1}, {0, 1}}, {1, h, 1}), line({0, 1}, {0, 0}),
        line({0, 0}, {1, 0})}}));
  ASSERT_EQ(reason_of(quarter), "converted");
  const Points& ring = ring_of(quarter);
  EXPECT_EQ(ring.front(), (Vector2D{1, 0}));
  // The last two positions, (0,0) and the closing (1,0), come from the lines, not the spline.
  for (std::size_t i = 0; i + 2 < ring.size(); ++i) EXPECT_NEAR(std::hypot(ring[i].x, ring[i].y), 1.0, 1e-12);
  EXPECT_EQ(warnings_of(quarter), (Strings{kChordNote}));
  EXPECT_EQ(describe(quarter).back(), "approximated=true");

  // Not rational: the stored weights are not used.
  HatchSplineEdge plain = spline_edge(2, {0, 0, 0, 1, 1, 1}, {{1, 0}, {1, 1}, {0, 1}}, {1, h, 1});
  // Without weights the edge is a quadratic Bézier. At t = 0.5 it gives 0.25·(1,0) + 0.5·(1,1) +
  // 0.25·(0,1) = (0.75, 0.75), outside the circle.
  plain.rational = false;
  const EntityConversion curve = convert(hatch({{plain, line({0, 1}, {0, 0}), line({0, 0}, {1, 0})}}));
  const Points& parabola = ring_of(curve);
  double off = 0;
  for (const Vector2D& p : parabola) off = std::max(off, std::hypot(p.x, p.y) - 1);
  EXPECT_NEAR(off, std::hypot(0.75, 0.75) - 1, 1e-12);  // the parabola's vertex, off the circle

  // Inconsistent knots with fit points: straight through them.
  HatchSplineEdge fitted = spline_edge(2, {0, 1}, {{0, 0}});
  fitted.fit_points = {{0, 0}, {1, 0}, {1, 1}};
  const EntityConversion through = convert(hatch({{fitted}}));
  // The fit points end at (1,1), √2 from the start, so close bridges that gap.
  EXPECT_EQ(ring_of(through), (Points{{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
  EXPECT_EQ(warnings_of(through), (Strings{"spline boundary edge rendered as a polyline through its fit points",
                                           "boundary loop 0 closed across a gap of 1.4142135623730951 drawing units",
                                           kChordNote}));

  // 197 knot spans, more than 256 uniform segments can serve, so each is sampled on its own:
  // straight along y = 0 (x = t - 2 by the uniform knots) but for one control point far off. The
  // other 193 spans meet the tolerance at 2 segments; the four that point moves take what they
  // leave of 16 × 197.
  Points bumped_controls;
  for (int i = 0; i < 200; ++i) bumped_controls.push_back({double(i), i == 100 ? 1e6 : 0});
  std::vector<double> uniform_knots;
  // 204 knots for 200 controls of degree 3, that is n + p + 1.
  for (int i = 0; i < 204; ++i) uniform_knots.push_back(i);
  const EntityConversion bumped =
      convert(hatch({{spline_edge(3, uniform_knots, bumped_controls), line({198, 0}, {1, 0})}}));
  ASSERT_EQ(reason_of(bumped), "converted");
  EXPECT_EQ(ring_of(bumped).size(), 2946 + 2u);  // the samples, closed by the line back
  EXPECT_EQ(warnings_of(bumped),
            (Strings{"spline boundary edge capped at 2946 segments; chord tolerance not met", kChordNote}));

  // A clockwise elliptic arc, its parameters stored negated: from pi down to 0, the upper half.
  const EntityConversion ellipse = convert(
      hatch({{HatchEllipticArcEdge{{0, 0}, {2, 0}, 0.5, -kPi, 0, false}, line({2, 0}, {-2, 0})}}));
  const Points& half = ring_of(ellipse);
  // Every point lies on x²/4 + y² = 1: major half-axis 2, minor half-axis 1.
  for (const Vector2D& p : half) EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-12);
  for (const Vector2D& p : half) EXPECT_GE(p.y, -1e-15);  // the upper half: t runs from pi to 0
  EXPECT_EQ(warnings_of(ellipse), (Strings{kChordNote}));

  // A counter-clockwise arc edge from 0 to pi/2 of radius 2 and two lines back.
  const EntityConversion arc = convert(
      hatch({{HatchCircularArcEdge{{0, 0}, 2, 0, kPi / 2, true}, line({0, 2}, {0, 0}), line({0, 0}, {2, 0})}}));
  const Points& sector = ring_of(arc);
  EXPECT_EQ(sector.front(), (Vector2D{2, 0}));
  // The ring holds the arc's samples, (0,0) and the closing copy of the start, so there are size -
  // 3 equal steps over π/2. The second point's y is therefore 2·sin(π/2 / steps).
  EXPECT_NEAR(sector[1].y, 2 * std::sin(kPi / 2 / double(sector.size() - 3)), 1e-12);
}

TEST(Hatches, PlacementElevationAndNesting) {
  // Elevation 5 at the top level: the z note; elevation 0: none.
  Hatch raised = hatch({square(0, 0, 1)});
  raised.elevation = 5;
  // Elevation 5 gives every point z = 5, which is dropped with a note.
  EXPECT_EQ(warnings_of(convert(raised)), (Strings{kZDroppedWarning}));
  raised.elevation = 0;
  EXPECT_TRUE(warnings_of(convert(raised)).empty());

  // A normal of -Z: object x runs along -X; the ring still comes out counter-clockwise.
  Hatch down = hatch({square(1, 0, 1)});
  down.normal = {0, 0, -1};
  const EntityConversion seen_from_below = convert(down);
  // The square from x = 1 to 2 lands from x = -1 to -2.
  EXPECT_EQ(ring_of(seen_from_below), (Points{{-1, 0}, {-1, 1}, {-2, 1}, {-2, 0}, {-1, 0}}));

  InsertContext placed;
  // Scale by 2 and then move 10 along x.
  placed.transform.linear = {2, 0, 0, 0, 2, 0, 0, 0, 2};
  placed.transform.translation = {10, 0, 0};
  const EntityConversion in_block = convert(hatch({square(0, 0, 1)}), 0.05, placed);
  EXPECT_EQ(ring_of(in_block), (Points{{10, 0}, {12, 0}, {12, 2}, {10, 2}, {10, 0}}));

  // A square with a square hole, and a second island: a MultiPolygon.
  const EntityConversion nested = convert(hatch({square(0, 0, 10), square(2, 2, 2), square(20, 0, 1)}));
  const auto& polygons = std::get<MultiPolygonGeometry>(std::get<Converted>(nested).geometry).polygons;
  ASSERT_EQ(polygons.size(), 2u);
  ASSERT_EQ(polygons[0].size(), 2u);
  // The hole comes out clockwise, with negative area.
  EXPECT_LT(ring_signed_area(polygons[0][1]), 0.0);
  // The island becomes the second polygon.
  EXPECT_EQ(polygons[1].at(0).front(), (Vector2D{20, 0}));
}

}  // namespace
}  // namespace tolvane
