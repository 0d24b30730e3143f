/*
 * Tests Hatch: its defaults, the bounding-box rule, translation, and the transform of arcs,
 * polylines, splines, pattern, gradient and plane, first with hand-worked matrices and then as a
 * property over random ones. Each case builds a hatch with one path through `with_edges` and reads
 * edges back by index with `edge_of`. The property test samples each old and new edge with
 * `point_at`, lifts the samples to world space with `to_world`, and requires every new edge to be
 * the image of the old one under the matrix.
 */
#include "entities/hatch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "geometry/ocs.hpp"
#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;
constexpr double kPi = std::numbers::pi;

HatchCircularArcEdge circle_arc(Vector2D c, double r, double a0, double a1, bool ccw = true) {
  return {c, r, a0, a1, ccw};
}
HatchEllipticArcEdge ellipse_arc(Vector2D c, Vector2D major, double ratio, double a0, double a1, bool ccw = true) {
  return {c, major, ratio, a0, a1, ccw};
}

// A hatch whose one path holds the edges.
Hatch with_edges(std::vector<HatchEdge> edges, double elevation = 0) {
  Hatch h;
  h.boundary_paths.push_back({std::move(edges), {}, 1});
  h.elevation = elevation;
  return h;
}

// at() throws on a missing path or edge, so a wrong index fails the test instead of reading past
// the end.
const HatchEdge& edge_of(const Hatch& h, std::size_t i = 0) { return h.boundary_paths.at(0).edges.at(i); }

void expect_near2(const Vector2D& a, const Vector2D& b, double tolerance = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(Hatch, Defaults) {
  const Hatch h;
  EXPECT_TRUE(h.solid_fill);
  EXPECT_EQ(h.pattern.name, "SOLID");
  EXPECT_TRUE(h.pattern.description.empty());
  EXPECT_EQ(h.pattern_type, 1);
  EXPECT_EQ(h.style, 0);
  EXPECT_EQ(h.pattern_scale, 1.0);
  EXPECT_EQ(h.x_direction, (Vector2D{1, 0}));
  EXPECT_EQ(h.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(h.fill_color, Color::by_layer());
  EXPECT_TRUE(h.pattern.lines.empty() && h.boundary_paths.empty() && h.seed_points.empty() &&
              h.gradient_colors.empty());
  EXPECT_FALSE(h.gradient_enabled || h.gradient_single_color || h.is_mpolygon || h.associative || h.pattern_double);
  EXPECT_EQ(h.mpolygon_count, 0);
  EXPECT_EQ(h.get_type_name(), "HATCH");
  Hatch m;
  m.is_mpolygon = true;
  EXPECT_EQ(m.get_type_name(), "HATCH");
  EXPECT_EQ(m.kind(), EntityKind::Hatch);
}

TEST(Hatch, BoundingBox) {
  HatchSplineEdge spline;
  spline.control_points = {{1, 1, 5}, {2, -1, 1}};
  spline.fit_points = {{50, 50}};
  HatchPolylineEdge polyline{{{{-3, 0}, 1.0}, {{0, 4}, 0}}, true};
  Hatch with_extras = with_edges({spline});
  with_extras.seed_points = {{-100, -100}};
  with_extras.pattern.lines.push_back({{1.0}, 0.0, {200, 200}, {0, 1}});
  Hatch down = with_edges({HatchLineEdge{{1, 2}, {3, 4}}}, 2);
  // For normal -Z the expected box puts OCS x at world -x, keeps y, and places elevation 2 at
  // world z = -2.
  down.normal = {0, 0, -1};
  struct Case {
    const char* name;
    Hatch h;
    BoundingBox expected;
  };
  // Arcs count as whole circles whatever their sweep, an ellipse as its centre ± its major length
  // (|(3, 4)| = 5, so -4 to 6), and a spline only by its control points, with the weight ignored;
  // an empty path or no path gives the zero box.
  const Case cases[] = {
      {"quarter arc: the whole circle", with_edges({circle_arc({0, 0}, 2, 0, kPi / 2)}, 3), {{-2, -2, 3}, {2, 2, 3}}},
      {"any sweep: the same", with_edges({circle_arc({0, 0}, 2, 1, 1.1, false)}, 3), {{-2, -2, 3}, {2, 2, 3}}},
      {"ellipse: the square of its major axis", with_edges({ellipse_arc({1, 1}, {3, 4}, 0.1, 0, 1)}),
       {{-4, -4, 0}, {6, 6, 0}}},
      {"spline control points; fit, seed and pattern points left out", with_extras, {{1, -1, 0}, {2, 1, 0}}},
      {"polyline vertices; bulges left out", with_edges({polyline}), {{-3, 0, 0}, {0, 4, 0}}},
      {"through the OCS", down, {{-3, 2, -2}, {-1, 4, -2}}},
      {"no edges: the zero box", with_edges({}, 7), {}},
      {"no paths: the zero box", Hatch{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_near(c.h.get_bounding_box(), c.expected);
  }
}

// Degree 1 with a non-unit weight and unit tangents, so the tests can tell which fields move,
// scale or stay.
HatchSplineEdge sample_spline() {
  HatchSplineEdge s;
  s.degree = 1;
  s.knots = {0, 0, 1, 1};
  s.control_points = {{0, 0, 1}, {1, 1, 2}};
  s.fit_points = {{0, 0}, {1, 1}};
  s.start_tangent = {1, 0};
  s.end_tangent = {0, -1};
  return s;
}

Hatch every_kind() {
  Hatch h = with_edges({HatchLineEdge{{0, 0}, {1, 0}}, circle_arc({1, 1}, 1, 0, 1),
                        ellipse_arc({2, 2}, {2, 0}, 0.5, 0, 1), sample_spline(),
                        HatchPolylineEdge{{{{3, 3}, 0.5}, {{4, 3}, 0}}, false}});
  h.seed_points = {{5, 5}};
  h.pattern.lines.push_back({{1.0, -0.5}, 0.3, {6, 6}, {0, 2}});
  return h;
}

TEST(Hatch, TranslateMovesTheBoundaryAndSeedsButNotThePattern) {
  Hatch h = every_kind();
  // With the default normal the OCS is the world frame, so (1, 2) is added to every boundary and
  // seed point and 3 to the elevation.
  h.translate({1, 2, 3});
  const auto& p = h.boundary_paths[0].edges;
  EXPECT_EQ(std::get<HatchLineEdge>(p[0]), (HatchLineEdge{{1, 2}, {2, 2}}));
  EXPECT_EQ(std::get<HatchCircularArcEdge>(p[1]).center, (Vector2D{2, 3}));
  EXPECT_EQ(std::get<HatchEllipticArcEdge>(p[2]).center, (Vector2D{3, 4}));
  // Axes, tangents, weights and bulges are directions or shapes, and translation leaves them
  // unchanged.
  EXPECT_EQ(std::get<HatchEllipticArcEdge>(p[2]).major_axis, (Vector2D{2, 0}));
  const auto& s = std::get<HatchSplineEdge>(p[3]);
  EXPECT_EQ(s.control_points[1], (HatchSplineControlPoint{2, 3, 2}));
  EXPECT_EQ(s.fit_points[1], (Vector2D{2, 3}));
  EXPECT_EQ(s.start_tangent, (Vector2D{1, 0}));
  EXPECT_EQ(std::get<HatchPolylineEdge>(p[4]).vertices[0], (HatchPolylineVertex{{4, 5}, 0.5}));
  EXPECT_EQ(h.seed_points[0], (Vector2D{6, 7}));
  EXPECT_EQ(h.elevation, 3.0);
  EXPECT_EQ(h.pattern.lines[0].base_point, (Vector2D{6, 6}));

  Hatch moved = every_kind();
  // Unlike translate, transform moves the pattern base point too, by the same (10, 20).
  moved.transform(Matrix4::translation({10, 20, 0}));
  EXPECT_EQ(moved.pattern.lines[0].base_point, (Vector2D{16, 26}));
  EXPECT_EQ(moved.seed_points[0], (Vector2D{15, 25}));
}

// The arc, pattern and gradient rules of the transform, one matrix each.
TEST(Hatch, TransformCases) {
  struct Case {
    const char* name;
    std::function<void(Hatch&)> apply;
    HatchEdge before;
    HatchEdge after;
  };
  // Worked numbers: rotating by -1 takes start 0.5 to -0.5, reduced to 2π - 0.5, and the end is
  // that start plus the sweep 1, so it may pass 2π. Under mirror_x (the numbers fit x → -x) start
  // 0 maps to angle π; the sense flips and the stored start is reduce(-π) = π. Scaling a radius-2
  // circle by (1, 3, 1) gives s = 1, t = 3: the major axis becomes perp(2, 0) scaled to length 6,
  // the ratio 1/3, and the start turns back a quarter to 3π/2.
  const Case cases[] = {
      {"rotate π/2: circular arc", [](Hatch& h) { h.rotate({0, 0, 1}, kPi / 2); }, circle_arc({0, 0}, 2, 0, kPi / 2),
       circle_arc({0, 0}, 2, kPi / 2, kPi)},
      {"rotate π/2: elliptic arc keeps its parameters", [](Hatch& h) { h.rotate({0, 0, 1}, kPi / 2); },
       ellipse_arc({0, 0}, {2, 0}, 0.5, 0.2, 1.2), ellipse_arc({0, 0}, {0, 2}, 0.5, 0.2, 1.2)},
      {"rotate -1: the start reduced", [](Hatch& h) { h.rotate({0, 0, 1}, -1); }, circle_arc({0, 0}, 1, 0.5, 1.5),
       circle_arc({0, 0}, 1, 2 * kPi - 0.5, 2 * kPi + 0.5)},
      {"mirror_x: counter-clockwise becomes clockwise", [](Hatch& h) { h.mirror_x(); },
       circle_arc({0, 0}, 2, 0, kPi / 2), circle_arc({0, 0}, 2, kPi, 3 * kPi / 2, false)},
      {"mirror_x: clockwise becomes counter-clockwise", [](Hatch& h) { h.mirror_x(); },
       circle_arc({0, 0}, 2, 0.5, 1.5, false), circle_arc({0, 0}, 2, kPi + 0.5, kPi + 1.5)},
      {"half turn about X is no mirror", [](Hatch& h) { h.rotate({1, 0, 0}, kPi); }, circle_arc({0, 0}, 1, 0.5, 1.5),
       circle_arc({0, 0}, 1, kPi + 0.5, kPi + 1.5)},
      {"scale (2, 1, 1): an ellipse", [](Hatch& h) { h.scale_xyz({2, 1, 1}); }, circle_arc({0, 0}, 2, 0, kPi / 2),
       ellipse_arc({0, 0}, {4, 0}, 0.5, 0, kPi / 2)},
      {"scale (1, 3, 1): axes swap, quarter turn", [](Hatch& h) { h.scale_xyz({1, 3, 1}); },
       circle_arc({0, 0}, 2, 0, kPi / 2), ellipse_arc({0, 0}, {0, 6}, 1.0 / 3, 3 * kPi / 2, 2 * kPi)},
      {"scale (1, 3, 1): elliptic arc swaps", [](Hatch& h) { h.scale_xyz({1, 3, 1}); },
       ellipse_arc({0, 0}, {2, 0}, 0.5, 0.25, 1.25), ellipse_arc({0, 0}, {0, 3}, 2.0 / 3, 0.25 - kPi / 2 + 2 * kPi,
                                                                   1.25 - kPi / 2 + 2 * kPi)},
      {"scale (1, 2, 1): minor as long as major, no swap", [](Hatch& h) { h.scale_xyz({1, 2, 1}); },
       ellipse_arc({0, 0}, {2, 0}, 0.5, 0.25, 1.25), ellipse_arc({0, 0}, {2, 0}, 1.0, 0.25, 1.25)},
      {"scale (1 + 5e-11, 1, 1) stays circular", [](Hatch& h) { h.scale_xyz({1 + 5e-11, 1, 1}); },
       circle_arc({0, 0}, 1, 0, 1), circle_arc({0, 0}, 1 + 5e-11, 0, 1)},
      {"scale (1 + 2e-10, 1, 1) does not", [](Hatch& h) { h.scale_xyz({1 + 2e-10, 1, 1}); },
       circle_arc({0, 0}, 1, 0, 1), ellipse_arc({0, 0}, {1 + 2e-10, 0}, 1 - 2e-10, 0, 1)},
      // The image of X collapses: s = 0 would make the ratio infinite and the axis NaN.
      {"scale (0, 1, 1): the image of Y is the axis", [](Hatch& h) { h.scale_xyz({0, 1, 1}); },
       circle_arc({0, 0}, 2, 0, kPi / 2), ellipse_arc({0, 0}, {0, 2}, 0, 3 * kPi / 2, 2 * kPi)},
      // Both collapse: conformal, so the arc stays circular with no radius, start 0 and its sweep.
      {"scale (0, 0, 1): a circular arc of radius 0", [](Hatch& h) { h.scale_xyz({0, 0, 1}); },
       circle_arc({1, 1}, 2, 0.5, 1.5), circle_arc({0, 0}, 0, 0, 1)},
      {"scale (0, 0, 1): an elliptic arc of no axis, ratio 1", [](Hatch& h) { h.scale_xyz({0, 0, 1}); },
       ellipse_arc({1, 1}, {2, 0}, 0.5, 0.5, 1.5), ellipse_arc({0, 0}, {0, 0}, 1.0, 0.5, 1.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hatch h = with_edges({c.before});
    c.apply(h);
    const HatchEdge& got = edge_of(h);
    // The kinds must match first: a conformal map keeps a circular arc circular, so the 5e-11
    // stretch, under the 1e-10 tolerance, stays circular, while 2e-10 becomes elliptic with ratio
    // 1/(1 + 2e-10).
    ASSERT_EQ(got.index(), c.after.index());
    // For the half turn about X the new normal is -Z, whose OCS x is world -x, so in the new OCS
    // the map is itself a half turn: angles gain π and the sense stays. With (0, 0, 1) both axis
    // images vanish, which counts as conformal: radius 0, centre at the origin and start atan2(0,
    // 0) = 0.
    if (const auto* circular = std::get_if<HatchCircularArcEdge>(&c.after)) {
      const auto& g = std::get<HatchCircularArcEdge>(got);
      expect_near2(g.center, circular->center);
      EXPECT_NEAR(g.radius, circular->radius, 1e-15);
      EXPECT_NEAR(g.start_angle, circular->start_angle, 1e-12);
      EXPECT_NEAR(g.end_angle, circular->end_angle, 1e-12);
      EXPECT_EQ(g.counter_clockwise, circular->counter_clockwise);
    } else {
      // In the (1, 3, 1) elliptic case the minor axis 0.5·perp(2, 0) = (0, 1) maps to (0, 3),
      // longer than the major 2, so the axes swap to ratio 2/3 and the start turns back a quarter;
      // with (1, 2, 1) both lengths are 2, and the strict comparison keeps ratio 1 without a swap.
      const auto& e = std::get<HatchEllipticArcEdge>(c.after);
      const auto& g = std::get<HatchEllipticArcEdge>(got);
      expect_near2(g.center, e.center);
      expect_near2(g.major_axis, e.major_axis, 1e-12);
      EXPECT_NEAR(g.minor_ratio, e.minor_ratio, 1e-15);
      EXPECT_NEAR(g.start_angle, e.start_angle, 1e-12);
      EXPECT_NEAR(g.end_angle, e.end_angle, 1e-12);
      EXPECT_EQ(g.counter_clockwise, e.counter_clockwise);
    }
  }
}

TEST(Hatch, TransformOfPatternGradientPolylineAndPlane) {
  {
    Hatch h = every_kind();
    h.pattern_angle = 0.3;
    h.gradient_angle = 0.3;
    h.rotate({0, 0, 1}, kPi / 2);
    EXPECT_NEAR(h.pattern_angle, 0.3 + kPi / 2, 1e-12);
    EXPECT_EQ(h.gradient_angle, 0.3);  // not a gradient: unchanged
    h.gradient_enabled = true;
    h.rotate({0, 0, 1}, -1);
    EXPECT_NEAR(h.pattern_angle, 0.3 + kPi / 2 - 1, 1e-12);
    // Once enabled, the gradient angle turns only by the -1 from 0.3 to -0.7, while the pattern
    // angle has turned by both rotations.
    EXPECT_NEAR(h.gradient_angle, -0.7, 1e-12);
  }
  {
    Hatch h = every_kind();
    h.pattern_angle = 0.3;
    h.rotate({0, 0, 1}, -1);
    EXPECT_NEAR(h.pattern_angle, -0.7, 1e-12);  // no reduction
  }
  {
    Hatch h = every_kind();
    h.pattern_angle = 0.3;
    h.mirror_x();
    // By the numbers of x → -x, direction angle 0.3 becomes π - 0.3; every bulge is negated, so
    // the zero bulge of the second vertex becomes -0 with its sign bit set.
    EXPECT_NEAR(h.pattern_angle, kPi - 0.3, 1e-12);
    EXPECT_EQ(std::get<HatchPolylineEdge>(edge_of(h, 4)).vertices[0].bulge, -0.5);
    EXPECT_TRUE(std::signbit(std::get<HatchPolylineEdge>(edge_of(h, 4)).vertices[1].bulge));
  }
  {
    Hatch h = every_kind();
    h.scale_xyz({2, 1, 1});
    // Only s, the length of the image of OCS x (2 here), multiplies pattern_scale and each dash,
    // while the offset (0, 2) and the base point (6, 6) go through the matrix as a direction and a
    // point.
    EXPECT_EQ(h.pattern_scale, 2.0);
    EXPECT_EQ(h.pattern.lines[0].dashes, (std::vector<double>{2.0, -1.0}));
    expect_near2(h.pattern.lines[0].offset, {0, 2});
    expect_near2(h.pattern.lines[0].base_point, {12, 6});
  }
  {
    Hatch h = every_kind();
    h.scale(2);
    const auto& s = std::get<HatchSplineEdge>(edge_of(h, 3));
    // Tangents are mapped as directions without normalizing, so scale(2) doubles their length; the
    // control-point weight 2 stays.
    EXPECT_EQ(s.start_tangent, (Vector2D{2, 0}));
    EXPECT_EQ(s.end_tangent, (Vector2D{0, -2}));
    EXPECT_EQ(s.control_points[1], (HatchSplineControlPoint{2, 2, 2}));
    EXPECT_EQ(s.fit_points[1], (Vector2D{2, 2}));
  }
  {
    Hatch h = with_edges({}, 3);
    h.rotate({1, 0, 0}, kPi);
    expect_near(h.normal, {0, 0, -1});
    EXPECT_NEAR(h.elevation, 3.0, 1e-12);  // the plane z = -3 seen from below
  }
  {
    Hatch h = with_edges({HatchLineEdge{{1, 0}, {0, 1}}}, 3);
    Matrix4 m = Matrix4::identity();
    m.m[3][2] = 0.5;  // w = 0.5 z + 1
    h.transform(m);
    // At elevation 3, w = 2.5: (1, 0, 3) maps to (0.4, 0, 1.2), so the new elevation is 3 / 2.5 =
    // 1.2 and both line ends shrink by the same factor 1/2.5.
    EXPECT_NEAR(h.elevation, 1.2, 1e-15);
    EXPECT_EQ(std::get<HatchLineEdge>(edge_of(h)), (HatchLineEdge{{0.4, 0}, {0, 0.4}}));
  }
  {
    // A matrix that flattens the plane: the zero normal and the zero OCS.
    Hatch h = every_kind();
    // Every length and direction collapses: the circular arc keeps only its sweep 1 from start 0,
    // and the elliptic arc with its zero major axis takes ratio 1.
    h.scale_xyz({0, 0, 0});
    EXPECT_EQ(h.normal, (Vector3D{0, 0, 0}));
    const auto& arc = std::get<HatchCircularArcEdge>(edge_of(h, 1));
    EXPECT_EQ(arc.radius, 0.0);
    EXPECT_EQ(arc.start_angle, 0.0);
    EXPECT_EQ(arc.end_angle, 1.0);
    EXPECT_EQ(std::get<HatchEllipticArcEdge>(edge_of(h, 2)).minor_ratio, 1.0);
    EXPECT_EQ(std::get<HatchLineEdge>(edge_of(h, 0)), (HatchLineEdge{{0, 0}, {0, 0}}));
  }
}

// ---- Property: every edge's image under M is the new edge --------------------------------

// The point of an edge at fraction f of its traversal, by the arc convention.
Vector2D point_at(const HatchEdge& edge, double f) {
  if (const auto* e = std::get_if<HatchLineEdge>(&edge)) {
    return {e->start.x + (e->end.x - e->start.x) * f, e->start.y + (e->end.y - e->start.y) * f};
  }
  if (const auto* e = std::get_if<HatchCircularArcEdge>(&edge)) {
    // A clockwise arc stores its angles negated, so the sign turns the interpolated parameter back
    // into a true angle.
    const double sign = e->counter_clockwise ? 1 : -1;
    const double t = sign * (e->start_angle + (e->end_angle - e->start_angle) * f);
    return {e->center.x + e->radius * std::cos(t), e->center.y + e->radius * std::sin(t)};
  }
  const auto& e = std::get<HatchEllipticArcEdge>(edge);
  const double sign = e.counter_clockwise ? 1 : -1;
  const double t = sign * (e.start_angle + (e.end_angle - e.start_angle) * f);
  const Vector2D minor{-e.major_axis.y * e.minor_ratio, e.major_axis.x * e.minor_ratio};
  return {e.center.x + e.major_axis.x * std::cos(t) + minor.x * std::sin(t),
          e.center.y + e.major_axis.y * std::cos(t) + minor.y * std::sin(t)};
}

// An OCS point of the hatch plane in world coordinates.
Vector3D to_world(const Vector3D& normal, double elevation, const Vector2D& p) {
  return ocs_to_world(compute_ocs_basis(normal), {p.x, p.y, elevation});
}

// A random rotation, combined with a reflection in a random plane in about half the calls, so that
// mirrored maps are tested as often as proper ones.
Matrix4 random_orthogonal(std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(-1, 1);
  Matrix4 m = Matrix4::rotation_about_axis({unit(rng), unit(rng), unit(rng)}, 4 * unit(rng));
  if (rng() % 2 == 0) m = Matrix4::reflection_in_plane({unit(rng), 0, 0}, {unit(rng), unit(rng), unit(rng)}).multiply(m);
  return m;
}

// The images of an ellipse's axes are perpendicular only when M scales along them (or not at
// all), and those of a circle's OCS axes only when M scales along the OCS axes: so half the rounds
// scale uniformly with ellipses in any direction, half along the OCS axes with ellipses lying
// along them.
TEST(Hatch, TransformedEdgesAreTheImagesOfTheOldOnes) {
  // A fixed seed makes every round reproducible; the trace names the round, edge and fraction of
  // any failure.
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> unit(-1, 1);
  auto sign = [&] { return rng() % 2 == 0 ? 1.0 : -1.0; };
  int swapped = 0, flipped = 0;
  // Even rounds are uniform: the three scales share one magnitude, so every map is conformal in
  // the plane.
  for (int round = 0; round < 400; ++round) {
    const bool uniform = round % 2 == 0;
    Hatch h = with_edges({}, 3 * unit(rng));
    h.normal = Vector3D{unit(rng), unit(rng), unit(rng)}.normalized();
    for (const bool ccw : {true, false}) {
      const double a0 = 4 * unit(rng);
      // Sweeps lie in (0.3, 6.3), up to almost a full turn, and major lengths in (0.2, 4.2) with
      // either sign.
      const double sweep = 3 * (unit(rng) + 1.1);
      const double length = sign() * (0.2 + 2 * (unit(rng) + 1));
      const Vector2D major = uniform ? Vector2D{2 * unit(rng), 2 * unit(rng)}
                             : rng() % 2 == 0 ? Vector2D{length, 0}
                                              : Vector2D{0, length};
      // Ratios above 1 too: the minor axis the longer one.
      const double ratio = 0.1 + 0.8 * (unit(rng) + 1);
      h.boundary_paths[0].edges.push_back(circle_arc({unit(rng), unit(rng)}, 1 + unit(rng) * 0.5, a0, a0 + sweep, ccw));
      h.boundary_paths[0].edges.push_back(ellipse_arc({unit(rng), unit(rng)}, major, ratio, a0, a0 + sweep, ccw));
      h.boundary_paths[0].edges.push_back(HatchLineEdge{{unit(rng), unit(rng)}, {unit(rng), unit(rng)}});
    }

    const Matrix3 basis = compute_ocs_basis(h.normal);
    const Vector3D x = basis.column(0), y = basis.column(1), n = basis.column(2);
    double sx = sign() * (0.3 + 2 * (unit(rng) + 1));
    // In uniform rounds sy and sn copy |sx| with random signs; otherwise the in-plane scales
    // differ, and sn stays in (0.1, 0.9) so the plane never flattens.
    const double sy = uniform ? sx * sign() : sign() * (0.3 + 2 * (unit(rng) + 1));
    const double sn = uniform ? sx * sign() : sign() * (0.5 + unit(rng) * 0.4);
    if (uniform && rng() % 2 == 0) sx = -sx;  // a reflection, still conformal
    // S = sx·x xᵀ + sy·y yᵀ + sn·n nᵀ, then an orthogonal map and a shift.
    Matrix4 s = Matrix4::identity();
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        auto at = [](const Vector3D& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
        // Entry (r, c) of the sum of three outer products: since the OCS basis is orthonormal, S
        // scales by sx, sy and sn along x, y and n.
        s.m[r][c] = sx * at(x, r) * at(x, c) + sy * at(y, r) * at(y, c) + sn * at(n, r) * at(n, c);
      }
    }
    const Matrix4 m = Matrix4::translation({unit(rng), unit(rng), unit(rng)}).multiply(random_orthogonal(rng)).multiply(s);

    const Hatch before = h;
    h.transform(m);
    for (std::size_t i = 0; i < h.boundary_paths[0].edges.size(); ++i) {
      const HatchEdge& old_edge = before.boundary_paths[0].edges[i];
      const HatchEdge& new_edge = h.boundary_paths[0].edges[i];
      if (const auto* e = std::get_if<HatchEllipticArcEdge>(&new_edge)) {
        const bool old_ccw = std::holds_alternative<HatchEllipticArcEdge>(old_edge)
                                 ? std::get<HatchEllipticArcEdge>(old_edge).counter_clockwise
                                 : std::get<HatchCircularArcEdge>(old_edge).counter_clockwise;
        flipped += old_ccw != e->counter_clockwise ? 1 : 0;
        // Counts new elliptic edges whose sense flipped, and circular arcs stretched more along
        // OCS y than along x, which take the swapped branch; both counts must exceed 100 below,
        // proving each branch ran.
        swapped += std::holds_alternative<HatchCircularArcEdge>(old_edge) && std::fabs(sy) > std::fabs(sx) ? 1 : 0;
      }
      for (const double f : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        SCOPED_TRACE(testing::Message() << "round " << round << " edge " << i << " at " << f);
        // The old point goes through M in world space; the new edge at the same fraction, lifted
        // from the new plane, must land within 1e-9 of it.
        const Vector3D expected = m.transform_point(to_world(before.normal, before.elevation, point_at(old_edge, f)));
        const Vector3D got = to_world(h.normal, h.elevation, point_at(new_edge, f));
        expect_near(got, expected, 1e-9);
      }
    }
  }
  // Both senses and both axis orders came up often.
  EXPECT_GT(flipped, 100);
  EXPECT_GT(swapped, 100);
}

}  // namespace
}  // namespace quillmar
