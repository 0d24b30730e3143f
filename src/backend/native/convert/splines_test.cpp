#include "splines.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "conversion_expect.hpp"
#include "entity_conversion.hpp"
#include "style.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

using namespace tolvane::testing;

quillmar::Spline nurbs(int degree, std::vector<double> knots, std::vector<Vector3D> points,
                       std::vector<double> weights = {}) {
  quillmar::Spline s;
  s.degree = degree;
  s.knots = std::move(knots);
  s.control_points = std::move(points);
  s.weights = std::move(weights);
  return s;
}

// A cubic Bezier arch: (0,0) (1,2) (3,2) (4,0).
quillmar::Spline arch() { return nurbs(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}); }

std::optional<Vector3D> point_at(const quillmar::Spline& s, double t, bool unit_weights = true) {
  const auto points = collect_weighted_control_points(s.control_points, s.weights, unit_weights);
  return evaluate_nurbs_point(NurbsCurve(s.degree, s.knots, points), t);
}

const std::vector<Vector2D>& line_of(const EntityConversion& c) {
  return std::get<LineStringGeometry>(std::get<Converted>(c).geometry).positions;
}

TEST(Splines, EvaluationFollowsTheDeBoorStep) {
  const quillmar::Spline a = arch();
  EXPECT_EQ(*point_at(a, 0), (Vector3D{0, 0, 0}));
  EXPECT_EQ(*point_at(a, 1), (Vector3D{4, 0, 0}));  // the domain's end takes the last span
  const Vector3D mid = *point_at(a, 0.5);
  EXPECT_NEAR(mid.x, 2, 1e-15);
  EXPECT_NEAR(mid.y, 1.5, 1e-15);
  EXPECT_FALSE(point_at(a, kNaN).has_value());

  // A quarter of the unit circle, rational.
  const double h = std::sqrt(0.5);
  const quillmar::Spline quarter = nurbs(2, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, h, 1});
  for (const double t : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0}) {
    const Vector3D p = *point_at(quarter, t, false);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-15) << t;
  }

  // A knot repeated to the degree: the curve passes through the control point between.
  const quillmar::Spline kinked =
      nurbs(2, {0, 0, 0, 1, 1, 2, 2, 2}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
  EXPECT_EQ(*point_at(kinked, 1), (Vector3D{2, 0, 0}));
}

TEST(Splines, SamplingDoublesUntilTheToleranceIsMet) {
  const quillmar::Spline a = arch();
  const auto points = collect_weighted_control_points(a.control_points, a.weights, true);
  const NurbsCurve curve(3, a.knots, points);
  struct Case {
    double tolerance;
    std::uint64_t hint;
    std::uint64_t segments;
    bool met;
  };
  const Case cases[] = {
      {10, 1, 8, true},         // hint 1: the first pass has 8 segments
      {10, 20, 40, true},       // 2 × hint
      {10, 1000, 256, true},    // at most 256
      {1e-3, 1, 64, true},      // 8, 16 and 32 segments leave midpoints farther off
      {0, 1, 256, false},       // a curved spline never meets 0
      {-1, 1, 256, false},
      {kNaN, 1, 256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    const auto s = sample_spline_adaptive(curve, 0, 1, c.tolerance, c.hint);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->segments, c.segments);
    EXPECT_EQ(s->points.size(), c.segments + 1);
    EXPECT_EQ(s->tolerance_met, c.met);
  }
  // Straight and of degree 1: every midpoint on its chord, so even 0 is met.
  const quillmar::Spline straight = nurbs(1, {0, 0, 1, 2, 2}, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}});
  const auto unit = collect_weighted_control_points(straight.control_points, {}, true);
  const auto s = sample_spline_adaptive(NurbsCurve(1, straight.knots, unit), 0, 2, 0, 2);
  EXPECT_TRUE(s->tolerance_met);
  EXPECT_EQ(s->segments, 8u);
}

TEST(Splines, NurbsConversions) {
  struct Case {
    const char* name;
    quillmar::Spline s;
    double tolerance;
    std::string outcome;
    Strings warnings;
  };
  const Case cases[] = {
      {"arch", arch(), 0.05, "converted",
       {"spline tessellated at 8 segments to meet chord tolerance 0.05 drawing units"}},
      {"3 weights for 4 points: not rational",
       nurbs(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, {1, 5, 1}), 0.05,
       "converted", {"spline tessellated at 8 segments to meet chord tolerance 0.05 drawing units"}},
      {"negative tolerance never met", arch(), -1, "converted",
       {"spline tessellation capped at 256 segments; chord tolerance not met"}},
      {"zero weights",
       nurbs(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, {0, 0, 0, 0}), 0.05,
       "failed: spline evaluation produced a non-finite or zero-weight point", {}},
      {"empty domain", nurbs(3, {0, 0, 0, 0, 0, 0, 0, 0}, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}), 0.05,
       "skipped: spline has an empty parameter domain", {}},
      {"degree 0", nurbs(0, {0, 1}, {{0, 0, 0}}), 0.05, "skipped: spline has invalid NURBS data and no fit points", {}},
      {"knots falling", nurbs(1, {0, 0, 2, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), 0.05,
       "skipped: spline has invalid NURBS data and no fit points", {}},
      {"knot count", nurbs(1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), 0.05,
       "skipped: spline has invalid NURBS data and no fit points", {}},
      {"NaN control point", nurbs(1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 1, kNaN}}), 0.05,
       "skipped: spline has invalid NURBS data and no fit points", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertOptions options;
    options.curve_tolerance = c.tolerance;
    const EntityConversion result = convert_entity_by_type(c.s, options, {});
    ASSERT_EQ(reason_of(result), c.outcome);
    if (c.outcome != "converted") continue;
    EXPECT_EQ(std::get<Converted>(result).warnings, c.warnings);
    EXPECT_EQ(describe(result), (Strings{"is_closed=false", "approximated=true"}));
    EXPECT_EQ(line_of(result).front(), (Vector2D{0, 0}));
    EXPECT_EQ(line_of(result).back(), (Vector2D{4, 0}));
  }
}

TEST(Splines, ClosedSplinesAndPlacement) {
  quillmar::Spline s = arch();
  s.closed = true;
  s.control_points[3] = {0, 0, 0};
  ConvertOptions polygonize;
  polygonize.polygonize_closed = true;
  InsertContext placed;
  placed.insert_scale = 2;
  placed.transform.linear = {2, 0, 0, 0, 2, 0, 0, 0, 2};
  placed.transform.translation = {0, 0, 1};
  const EntityConversion result = convert_entity_by_type(s, polygonize, placed);
  ASSERT_EQ(reason_of(result), "converted");
  EXPECT_TRUE(std::holds_alternative<PolygonGeometry>(std::get<Converted>(result).geometry));
  EXPECT_EQ(describe(result), (Strings{"is_closed=true", "approximated=true"}));
  const Strings& warnings = std::get<Converted>(result).warnings;
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], kZDroppedWarning);
  EXPECT_EQ(warnings[2], "placed by an insert with scale 2; the effective chord error scales accordingly");
}

quillmar::Spline fit_data(std::vector<Vector3D> fit) {
  quillmar::Spline s = nurbs(3, {}, {});
  s.fit_points = std::move(fit);
  return s;
}

TEST(Splines, FitDataDrawsTheCubicThroughItsFitPoints) {
  quillmar::Spline s = fit_data({{0, 0, 0}, {1, 1, 0}, {3, 1, 0}, {4, 0, 0}});
  s.start_tangent = {0, 1, 0};
  const EntityConversion plain = convert_entity_by_type(s, {}, {});
  ASSERT_EQ(reason_of(plain), "converted");
  EXPECT_EQ(describe(plain), (Strings{"is_closed=false", "approximated=true"}));
  EXPECT_EQ(std::get<Converted>(plain).warnings,
            Strings{"spline tessellated at 16 segments to meet chord tolerance 0.05 drawing units"});
  const std::vector<Vector2D>& line = line_of(plain);
  EXPECT_EQ(line.front(), (Vector2D{0, 0}));
  EXPECT_EQ(line.back(), (Vector2D{4, 0}));
  EXPECT_GT(line[1].y, 4 * std::fabs(line[1].x));  // leaves upwards, along the start tangent

  // A fit tolerance, z and a scaled placement: the notes of a control-point spline, after the
  // one on the tolerance.
  s.fit_tolerance = 0.5;
  s.fit_points[1].z = 2;
  InsertContext scaled;
  scaled.insert_scale = 3;
  const EntityConversion placed = convert_entity_by_type(s, {}, scaled);
  ASSERT_EQ(reason_of(placed), "converted");
  const Strings& warnings = std::get<Converted>(placed).warnings;
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[0],
            "spline drawn through its fit points; the CAD program only approximates them within the fit tolerance "
            "of 0.5 drawing units");
  EXPECT_EQ(warnings[1], kZDroppedWarning);
  EXPECT_EQ(warnings[3], "placed by an insert with scale 3; the effective chord error scales accordingly");
}

TEST(Splines, FitDataWithoutACurveIsDrawnThroughItsFitPoints) {
  const std::vector<Vector3D> three{{0, 0, 0}, {1, 1, 0}, {2, 0, 2}};
  quillmar::Spline degree2 = fit_data(three);
  degree2.degree = 2;
  quillmar::Spline closed = fit_data(three);
  closed.closed = true;
  quillmar::Spline nan_tangent = fit_data(three);
  nan_tangent.end_tangent = {0, kNaN, 0};
  struct Case {
    const char* name;
    quillmar::Spline s;
    Strings properties;
    std::string reason;
  };
  const Case cases[] = {
      {"degree 2", degree2, {"is_closed=false", "approximated=true"},
       "fit data of degree 2; only cubic fit data is interpolated"},
      {"closed", closed, {"is_closed=true", "approximated=true"}, "closed fit data is not interpolated"},
      {"NaN tangent", nan_tangent, {"is_closed=false", "approximated=true"}, "non-finite end tangent"},
      {"one point twice", fit_data({{1, 1, 0}, {1, 1, 0}}), {"is_closed=false", "approximated=true"},
       "fewer than two distinct fit points"},
  };
  InsertContext scaled;
  scaled.insert_scale = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntityConversion result = convert_entity_by_type(c.s, {}, scaled);
    ASSERT_EQ(reason_of(result), "converted");
    std::vector<Vector2D> expected;
    for (const Vector3D& p : c.s.fit_points) expected.push_back({p.x, p.y});
    if (c.s.closed) expected.push_back(expected.front());
    EXPECT_EQ(line_of(result), expected);
    EXPECT_EQ(describe(result), c.properties);
    const std::string note = quillmar::format("spline rendered as a polyline through its {} fit points ({})",
                                              c.s.fit_points.size(), c.reason);
    const Strings& warnings = std::get<Converted>(result).warnings;
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), note);  // after the z note; no insert-scale note on this path
  }

  for (const std::vector<Vector3D>& fit : {std::vector<Vector3D>{}, std::vector<Vector3D>{{0, 0, 0}},
                                           std::vector<Vector3D>{{0, 0, 0}, {kNaN, 1, 0}}}) {
    EXPECT_EQ(reason_of(convert_entity_by_type(fit_data(fit), {}, {})),
              "skipped: spline has invalid NURBS data and no fit points");
  }
}

TEST(Splines, DegreesAbove64AreUnusable) {
  // 100000 control points of degree 65 with consistent knots: unusable, so the fit points draw it.
  std::vector<Vector3D> points(100000);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {static_cast<double>(i), std::sin(i * 0.01), 0};
  std::vector<double> knots(points.size() + 66);
  for (std::size_t i = 0; i < knots.size(); ++i) knots[i] = static_cast<double>(i);
  quillmar::Spline heavy = nurbs(65, knots, points);
  heavy.fit_points = {{0, 0, 0}, {1, 1, 0}};
  const auto start = std::chrono::steady_clock::now();
  const EntityConversion fallback = convert_entity_by_type(heavy, {}, {});
  EXPECT_EQ(std::get<Converted>(fallback).warnings,
            Strings{"spline rendered as a polyline through its 2 fit points (fit data of degree 65; only cubic fit "
                    "data is interpolated)"});
  heavy.fit_points.clear();
  EXPECT_EQ(reason_of(convert_entity_by_type(heavy, {}, {})),
            "skipped: spline has invalid NURBS data and no fit points");

  // Degree 64 is evaluated, within the 256-segment cap.
  heavy.degree = 64;
  heavy.knots.pop_back();
  const EntityConversion evaluated = convert_entity_by_type(heavy, {}, {});
  ASSERT_EQ(reason_of(evaluated), "converted");
  EXPECT_EQ(line_of(evaluated).size(), 257u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace tolvane
