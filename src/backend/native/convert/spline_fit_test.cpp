#include "spline_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "splines.hpp"

namespace tolvane {
namespace {

const Vector3D kNone{0, 0, 0};

// Scaled by a power of two first, which is exact, so that subnormal vectors keep their length.
Vector3D unit(const Vector3D& v) {
  const int e = std::ilogb(std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}));
  const Vector3D scaled{std::ldexp(v.x, -e), std::ldexp(v.y, -e), std::ldexp(v.z, -e)};
  return scaled * (1.0 / scaled.length());
}

// The curve of the solve, evaluated as every spline is.
struct Evaluated {
  std::vector<double> knots;
  std::vector<HomogeneousPoint> points;
  Vector3D at(double t) const { return *evaluate_nurbs_point(NurbsCurve(3, knots, points), t); }
};

Evaluated evaluated(const FitCurve& c) {
  return {c.knots, collect_weighted_control_points(c.control_points, {}, true)};
}

// Solves A·x = b by Gaussian elimination with partial pivoting.
std::vector<double> dense_solve(std::vector<std::vector<double>> a, std::vector<double> b) {
  const std::size_t m = b.size();
  for (std::size_t c = 0; c < m; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < m; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (std::size_t r = c + 1; r < m; ++r) {
      const double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < m; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  std::vector<double> x(m);
  for (std::size_t r = m; r-- > 0;) {
    double s = b[r];
    for (std::size_t k = r + 1; k < m; ++k) s -= a[r][k] * x[k];
    x[r] = s / a[r][r];
  }
  return x;
}

// The control points from the whole (n + 3)-square system: the curve through every fit point
// (basis values taken from the evaluator, one unit control point at a time), the end points,
// and at each end C' = T / |T| or C'' = 0 by the derivative formulas of a clamped cubic.
std::vector<Vector3D> dense_control_points(const std::vector<Vector3D>& f, const std::vector<double>& t,
                                           const Vector3D& start, const Vector3D& end) {
  const std::size_t n = f.size() - 1;
  const std::size_t m = n + 3;
  std::vector<std::vector<double>> a(m, std::vector<double>(m, 0.0));
  std::vector<Vector3D> rhs(m);
  a[0][0] = 1;
  rhs[0] = f[0];
  a[m - 1][m - 1] = 1;
  rhs[m - 1] = f[n];
  for (std::size_t j = 0; j < m; ++j) {
    std::vector<HomogeneousPoint> basis(m, {0, 0, 0, 1});
    basis[j].x = 1;
    for (std::size_t i = 1; i < n; ++i) a[i + 1][j] = evaluate_nurbs_point(NurbsCurve(3, t, basis), t[i + 3])->x;
  }
  for (std::size_t i = 1; i < n; ++i) rhs[i + 1] = f[i];
  const std::size_t l = m - 1;
  if (start == kNone) {  // 3(P2 - P1)/(t5 - t2) = 3(P1 - P0)/(t4 - t1)
    a[1][0] = 1 / (t[4] - t[1]);
    a[1][1] = -1 / (t[4] - t[1]) - 1 / (t[5] - t[2]);
    a[1][2] = 1 / (t[5] - t[2]);
  } else {  // 3(P1 - P0)/(t4 - t1) = T
    a[1][0] = -3 / (t[4] - t[1]);
    a[1][1] = 3 / (t[4] - t[1]);
    rhs[1] = unit(start);
  }
  if (end == kNone) {
    a[l - 1][l] = 1 / (t[l + 3] - t[l]);
    a[l - 1][l - 1] = -1 / (t[l + 3] - t[l]) - 1 / (t[l + 2] - t[l - 1]);
    a[l - 1][l - 2] = 1 / (t[l + 2] - t[l - 1]);
  } else {
    a[l - 1][l] = 3 / (t[l + 3] - t[l]);
    a[l - 1][l - 1] = -3 / (t[l + 3] - t[l]);
    rhs[l - 1] = unit(end);
  }
  std::vector<double> bx(m), by(m), bz(m);
  for (std::size_t i = 0; i < m; ++i) {
    bx[i] = rhs[i].x;
    by[i] = rhs[i].y;
    bz[i] = rhs[i].z;
  }
  const auto x = dense_solve(a, bx), y = dense_solve(a, by), z = dense_solve(a, bz);
  std::vector<Vector3D> out(m);
  for (std::size_t i = 0; i < m; ++i) out[i] = {x[i], y[i], z[i]};
  return out;
}

// An arch in space with uneven spacing.
const std::vector<Vector3D> kArch{{0, 0, 0}, {3, 4, 1}, {4, 4.5, 1.5}, {9, 2, 0}, {10, -1, -2}, {12, 0, 0}};

TEST(SplineFit, SolveMatchesTheDenseSystem) {
  struct Case {
    const char* name;
    std::vector<Vector3D> fit;
    Vector3D start;
    Vector3D end;
  };
  const Case cases[] = {
      {"both tangents", kArch, {1, 2, 0}, {0, -3, 4}},
      {"start tangent only", kArch, {-1, 1, 1}, kNone},
      {"end tangent only", kArch, kNone, {5, 0, 0}},
      {"no tangent", kArch, kNone, kNone},
      {"subnormal tangents", kArch, {0x3p-1060, 0x4p-1060, 0}, {0, 0, -0x1p-1074}},
      {"two points, both tangents", {{0, 0, 0}, {4, 1, 0}}, {0, 1, 0}, {1, 0, 0}},
      {"two points, no tangent", {{0, 0, 0}, {4, 1, 2}}, kNone, kNone},
      {"three points, start tangent", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 0, 0}, kNone},
      {"chords from 0.001 to 1000", {{0, 0, 0}, {0.001, 0, 0}, {1000, 1, 0}, {1001, 500, 0}, {1001, 501, 1}, {0, 0, 0}},
       kNone, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto curve = interpolate_fit_points(c.fit, c.start, c.end);
    ASSERT_TRUE(curve.has_value()) << curve.error();

    // Knots: the chord lengths, the ends four times.
    const std::size_t n = c.fit.size() - 1;
    std::vector<double> u{0};
    for (std::size_t i = 1; i <= n; ++i) u.push_back(u.back() + (c.fit[i] - c.fit[i - 1]).length());
    std::vector<double> knots(3, 0.0);
    knots.insert(knots.end(), u.begin(), u.end());
    knots.insert(knots.end(), 3, u.back());
    EXPECT_EQ(curve->knots, knots);

    const std::vector<Vector3D> expected = dense_control_points(c.fit, knots, c.start, c.end);
    ASSERT_EQ(curve->control_points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_LE((curve->control_points[i] - expected[i]).length(), 1e-12 * u.back()) << i;
    }

    // The curve itself: through every fit point, along the tangents, straight where none is given.
    const Evaluated e = evaluated(*curve);
    for (std::size_t i = 0; i <= n; ++i) EXPECT_LE((e.at(u[i]) - c.fit[i]).length(), 1e-12 * u.back()) << i;
    // Differences over a small step inside each end span: the derivative of a unit tangent, or a
    // second derivative small against 1 / span (the curvature scale of that span).
    const auto check_end = [&](double at, double span, double toward, const Vector3D& tangent) {
      const double h = 1e-4 * span * toward;
      if (tangent == kNone) {
        EXPECT_LE((e.at(at) - e.at(at + h) * 2 + e.at(at + 2 * h)).length() / (h * h) * span, 1e-3);
      } else {
        EXPECT_LE(((e.at(at + h) - e.at(at)) * (1 / h) - unit(tangent)).length(), 1e-3);
      }
    };
    check_end(0, u[1] - u[0], 1, c.start);
    check_end(u[n], u[n] - u[n - 1], -1, c.end);
  }
}

TEST(SplineFit, StraightFitPointsGiveAStraightCurve) {
  const std::vector<Vector3D> line{{1, 1, 0}, {2, 3, 1}, {5, 9, 4}};
  const Vector3D along{1, 2, 1};
  for (const Vector3D& tangent : {kNone, along}) {
    const auto curve = interpolate_fit_points(line, tangent, tangent);
    ASSERT_TRUE(curve.has_value());
    ASSERT_EQ(curve->control_points.size(), 5u);
    for (const Vector3D& p : curve->control_points) {
      EXPECT_LE((p - line[0]).cross(unit(along)).length(), 1e-13) << p.x << " " << p.y << " " << p.z;
    }
  }
}

TEST(SplineFit, RepeatsAreDroppedAndDataWithoutACurveIsNamed) {
  const std::vector<Vector3D> repeated{{0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}, {3, 4, 0}, {6, 0, 0}};
  const auto with_repeats = interpolate_fit_points(repeated, kNone, kNone);
  const auto without = interpolate_fit_points(std::vector<Vector3D>{{0, 0, 0}, {3, 4, 0}, {6, 0, 0}}, kNone, kNone);
  ASSERT_TRUE(with_repeats.has_value() && without.has_value());
  EXPECT_EQ(with_repeats->knots, without->knots);
  EXPECT_EQ(with_repeats->control_points, without->control_points);

  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Vector3D> fit;
    Vector3D start;
    std::string reason;
  };
  const Case cases[] = {
      {"one point", {{1, 2, 3}}, kNone, "fewer than two distinct fit points"},
      {"one point three times", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, kNone, "fewer than two distinct fit points"},
      {"NaN tangent", {{0, 0, 0}, {1, 0, 0}}, {nan, 0, 0}, "non-finite end tangent"},
      {"infinite tangent", {{0, 0, 0}, {1, 0, 0}}, {inf, 1, 0}, "non-finite end tangent"},
      {"chord overflows", {{-1e308, 0, 0}, {1e308, 0, 0}}, kNone, "non-finite chord-length parameters"},
      // 1e17 + 1 rounds to 1e17: two fit points on one knot.
      {"parameters equal", {{0, 0, 0}, {1e17, 0, 0}, {1e17, 1, 0}}, kNone, "singular interpolation system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto curve = interpolate_fit_points(c.fit, c.start, kNone);
    ASSERT_FALSE(curve.has_value());
    EXPECT_EQ(curve.error(), c.reason);
  }
}

TEST(SplineFit, AHundredThousandFitPointsInLinearTime) {
  // A spiral of 100000 fit points: 100006 knots, 100002 control points, through every fit point.
  // The solve is one pass down and one up; gtest's time for this test is its cost.
  std::vector<Vector3D> fit(100000);
  for (std::size_t i = 0; i < fit.size(); ++i) {
    const double a = static_cast<double>(i) * 0.01;
    fit[i] = {a * std::cos(a), a * std::sin(a), 0.001 * static_cast<double>(i % 7)};
  }
  const auto curve = interpolate_fit_points(fit, {1, 0, 0}, kNone);
  ASSERT_TRUE(curve.has_value());
  ASSERT_EQ(curve->knots.size(), 100006u);
  ASSERT_EQ(curve->control_points.size(), 100002u);
  const Evaluated e = evaluated(*curve);
  for (std::size_t i = 0; i < fit.size(); i += 997) {
    EXPECT_LE((e.at(curve->knots[i + 3]) - fit[i]).length(), 1e-9) << i;
  }
}

}  // namespace
}  // namespace tolvane
