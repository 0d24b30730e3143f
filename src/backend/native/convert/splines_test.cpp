#include "splines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "conversion_expect.hpp"
#include "entity_conversion.hpp"
#include "spline_fit.hpp"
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
            Strings{"spline tessellated at 10 segments to meet chord tolerance 0.05 drawing units"});
  const std::vector<Vector2D>& line = line_of(plain);
  EXPECT_EQ(line.front(), (Vector2D{0, 0}));
  EXPECT_EQ(line.back(), (Vector2D{4, 0}));
  EXPECT_GT(line[1].y, 3 * std::fabs(line[1].x));  // leaves upwards, along the start tangent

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

// A cubic through the control points with clamped uniform knots: 0 four times, 1, 2, ...,
// n - 3 four times, so n - 3 knot spans.
quillmar::Spline clamped_cubic(std::vector<Vector3D> points) {
  const double last = static_cast<double>(points.size()) - 3;
  std::vector<double> knots(points.size() + 4);
  for (std::size_t i = 0; i < knots.size(); ++i) knots[i] = std::clamp(static_cast<double>(i) - 3, 0.0, last);
  return nurbs(3, std::move(knots), std::move(points));
}

std::vector<Vector3D> points_of(std::size_t count, const std::function<Vector3D(double)>& at) {
  std::vector<Vector3D> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = at(static_cast<double>(i));
  return out;
}

// The cubic a spline draws: its NURBS data, or the curve through its fit points.
struct Cubic {
  std::vector<double> knots;
  std::vector<HomogeneousPoint> points;

  explicit Cubic(const quillmar::Spline& s) {
    if (s.control_points.empty()) {
      const auto fitted = interpolate_fit_points(s.fit_points, s.start_tangent, s.end_tangent);
      knots = fitted->knots;
      points = collect_weighted_control_points(fitted->control_points, {}, true);
    } else {
      knots = s.knots;
      points = collect_weighted_control_points(s.control_points, {}, true);
    }
  }
  NurbsCurve curve() const { return NurbsCurve(3, knots, points); }
  Vector2D at(double t) const {
    const Vector3D p = *evaluate_nurbs_point(curve(), t);
    return {p.x, p.y};
  }
  // The distinct knots from the domain's start to its end.
  std::vector<double> cuts() const {
    std::vector<double> out;
    for (std::size_t i = 3; i < points.size() + 1; ++i) {
      if (out.empty() || knots[i] > out.back()) out.push_back(knots[i]);
    }
    return out;
  }
};

double distance(const Vector2D& a, const Vector2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

double distance_to_segment(const Vector2D& q, const Vector2D& a, const Vector2D& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double s = length2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return distance(q, {a.x + s * dx, a.y + s * dy});
}

// How a line drawn knot span by knot span follows its cubic: the vertex of each knot, in order
// (the list ends at the first knot that is no vertex), how far the vertices lie off the curve
// (between two knots they stand at even steps of the parameter), and how far the curve strays
// from the line (15 points of the curve inside each segment, measured to that segment).
struct Following {
  std::vector<std::size_t> knot_vertices;
  double off_curve = 0;
  double off_line = 0;
};

Following follow(const Cubic& c, const std::vector<Vector2D>& line) {
  Following f;
  const std::vector<double> cuts = c.cuts();
  if (distance(line.front(), c.at(cuts.front())) > 1e-9) return f;
  f.knot_vertices.push_back(0);
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const double a = cuts[k], b = cuts[k + 1];
    const std::size_t v = f.knot_vertices.back();
    std::size_t w = v + 1;
    while (w < line.size() && distance(line[w], c.at(b)) > 1e-9) ++w;
    if (w == line.size()) return f;
    f.knot_vertices.push_back(w);
    const auto m = static_cast<double>(w - v);
    for (std::size_t j = v; j < w; ++j) {
      const double from = static_cast<double>(j - v);
      f.off_curve = std::max(f.off_curve, distance(line[j], c.at(a + (b - a) * from / m)));
      for (int s = 1; s < 16; ++s) {
        const Vector2D q = c.at(a + (b - a) * (from + s / 16.0) / m);
        f.off_line = std::max(f.off_line, distance_to_segment(q, line[j], line[j + 1]));
      }
    }
  }
  return f;
}

TEST(Splines, LongSplinesAreSampledSpanBySpan) {
  // More spans than 256 uniform segments can serve: each span is sampled on its own, so the line
  // keeps its shape, every fit point and every knot is a vertex, and the tolerance is met.
  struct Case {
    const char* name;
    quillmar::Spline s;
  };
  const Case cases[] = {
      {"zigzag of 1000 fit points",
       fit_data(points_of(1000, [](double i) { return Vector3D{i, std::fmod(i, 2), 0}; }))},
      {"sine of 600 fit points",
       fit_data(points_of(600, [](double i) { return Vector3D{0.5 * i, 10 * std::sin(0.37 * i), 0}; }))},
      {"40 fit points", fit_data(points_of(40, [](double i) { return Vector3D{10 * i, 5 * std::fmod(i, 3), 0}; }))},
      {"800 control points, 797 spans", clamped_cubic(points_of(800, [](double i) {
         return Vector3D{2 * i, 8 * std::sin(0.9 * i) + std::fmod(i, 4), 0};
       }))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntityConversion result = convert_entity_by_type(c.s, {}, {});
    ASSERT_EQ(reason_of(result), "converted");
    const std::vector<Vector2D>& line = line_of(result);
    EXPECT_EQ(std::get<Converted>(result).warnings,
              Strings{quillmar::format("spline tessellated at {} segments to meet chord tolerance 0.05 drawing units",
                                       line.size() - 1)});
    const Cubic cubic(c.s);
    const Following f = follow(cubic, line);
    ASSERT_EQ(f.knot_vertices.size(), cubic.cuts().size());
    EXPECT_EQ(f.knot_vertices.back(), line.size() - 1);
    EXPECT_LE(f.off_curve, 1e-9);
    EXPECT_LE(f.off_line, 0.05);
    for (std::size_t i = 0; i < c.s.fit_points.size(); ++i) {
      const Vector3D& p = c.s.fit_points[i];
      EXPECT_LE(distance(line[f.knot_vertices[i]], {p.x, p.y}), 1e-9) << i;
    }
  }
}

TEST(Splines, TheCapNoteGivesTheCountWhereSamplingStopped) {
  // Straight along y = 0, x = t - 2 by its uniform knots, but for one control point far off: the
  // other 193 spans meet the tolerance at 2 segments, and the four that point moves take what
  // they leave of 16 × 197, doubling the worst first: 512, 512, 512 and 1024.
  quillmar::Spline bump = nurbs(3, {}, points_of(200, [](double i) { return Vector3D{i, 0, 0}; }));
  for (int i = 0; i < 204; ++i) bump.knots.push_back(i);
  bump.control_points[100].y = 1e6;
  const auto wave = [](double i) { return Vector3D{i, std::sin(i), 0}; };
  struct Case {
    const char* name;
    quillmar::Spline s;
    double tolerance;
    std::uint64_t segments;
  };
  const Case cases[] = {
      {"a bump in 197 spans", bump, 0.05, 2 * 193 + 3 * 512 + 1024},
      {"128 spans: uniform passes", clamped_cubic(points_of(131, wave)), 0, 256},
      {"129 spans: 16 each", clamped_cubic(points_of(132, wave)), 0, 129 * 16},
      {"5 spans of fit data: 256 in all, 64 for three", fit_data(points_of(6, wave)), 0, 3 * 64 + 2 * 32},
      {"1 span of fit data: all 256", fit_data(points_of(2, wave)), kNaN, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertOptions options;
    options.curve_tolerance = c.tolerance;
    const EntityConversion result = convert_entity_by_type(c.s, options, {});
    ASSERT_EQ(reason_of(result), "converted");
    EXPECT_EQ(line_of(result).size(), c.segments + 1);
    EXPECT_EQ(std::get<Converted>(result).warnings,
              Strings{quillmar::format("spline tessellation capped at {} segments; chord tolerance not met",
                                       c.segments)});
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

  // Degree 64 is evaluated within the 256-segment cap: so many spans of so high a degree would
  // cost too much to sample one by one.
  heavy.degree = 64;
  heavy.knots.pop_back();
  const EntityConversion evaluated = convert_entity_by_type(heavy, {}, {});
  ASSERT_EQ(reason_of(evaluated), "converted");
  EXPECT_EQ(line_of(evaluated).size(), 257u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

  // Up to degree 10 spans are sampled one by one, with fewer segments each as the degree rises:
  // 4 a span at degree 7, with the others' shares for the spans that miss the tolerance.
  const auto wave = [](double i) { return Vector3D{i, std::sin(i), 0}; };
  for (const auto& [degree, segments] : {std::pair{7, 150 * 4}, std::pair{10, 150 * 2}, std::pair{11, 256}}) {
    std::vector<double> clamped(150 + 2 * degree + 1);
    for (std::size_t i = 0; i < clamped.size(); ++i) clamped[i] = std::clamp(double(i) - degree, 0.0, 150.0);
    ConvertOptions exact;
    exact.curve_tolerance = 0;
    const EntityConversion high =
        convert_entity_by_type(nurbs(degree, clamped, points_of(150 + degree, wave)), exact, {});
    ASSERT_EQ(reason_of(high), "converted") << degree;
    EXPECT_EQ(line_of(high).size(), segments + 1u) << degree;
  }
}

}  // namespace
}  // namespace tolvane
