#include "spline_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "conversion_support.hpp"

namespace tolvane {
namespace {

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52

// The unit vector of a finite tangent, none for the zero vector (that end gets zero curvature).
// Divided by its largest component first, so that its length neither overflows nor underflows
// (divided: the reciprocal of a subnormal component overflows).
std::optional<Vector3D> unit_tangent(const Vector3D& t) {
  const double largest = std::max({std::fabs(t.x), std::fabs(t.y), std::fabs(t.z)});
  if (largest == 0.0) return std::nullopt;
  const Vector3D scaled{t.x / largest, t.y / largest, t.z / largest};
  return scaled * (1.0 / scaled.length());
}

// The three cubic basis functions that do not vanish at the simple knot t[k]: N[k-3], N[k-2],
// N[k-1] (N[k] is 0 there), in the closed form for a knot; they sum to 1.
std::array<double, 3> basis_at_knot(const std::vector<double>& t, std::size_t k) {
  const double ahead = t[k + 1] - t[k];
  const double behind = t[k] - t[k - 1];
  const double across = t[k + 1] - t[k - 1];
  const double first = ahead * ahead / ((t[k + 1] - t[k - 2]) * across);
  const double third = behind * behind / ((t[k + 2] - t[k - 1]) * across);
  return {first, 1.0 - first - third, third};
}

// One row of the tridiagonal system: sub·P[i-1] + diagonal·P[i] + super·P[i+1] = rhs.
struct Row {
  double sub = 0.0;
  double diagonal = 1.0;
  double super = 0.0;
  Vector3D rhs;
};

}  // namespace

std::expected<FitCurve, std::string> interpolate_fit_points(std::span<const Vector3D> fit_points,
                                                            const Vector3D& start_tangent,
                                                            const Vector3D& end_tangent) {
  std::vector<Vector3D> f;
  f.reserve(fit_points.size());
  for (const Vector3D& p : fit_points) {
    if (f.empty() || !(p == f.back())) f.push_back(p);
  }
  if (f.size() < 2) return std::unexpected("fewer than two distinct fit points");
  if (!is_finite(start_tangent) || !is_finite(end_tangent)) return std::unexpected("non-finite end tangent");

  // Parameters u[i] by chord length, as knots: u[0] four times, the inner ones once, u[n] four
  // times, so that u[i] is knot i + 3.
  const std::size_t n = f.size() - 1;
  FitCurve curve;
  std::vector<double>& t = curve.knots;
  t.assign(n + 7, 0.0);
  for (std::size_t i = 1; i <= n; ++i) {
    t[i + 3] = t[i + 2] + (f[i] - f[i - 1]).length();
    if (!std::isfinite(t[i + 3])) return std::unexpected("non-finite chord-length parameters");
    // Parameters that rounding made equal would double a knot under a fit point.
    if (!(t[i + 3] > t[i + 2])) return std::unexpected("singular interpolation system");
  }
  std::fill(t.begin() + static_cast<std::ptrdiff_t>(n + 4), t.end(), t[n + 3]);

  // Row i of the system for the unknowns P[1] .. P[n+1] (P[0] and P[n+2] are the end fit points):
  // the end conditions in rows 0 and n, the curve through f[i] between them.
  const std::size_t last = n + 2;
  const std::optional<Vector3D> ts = unit_tangent(start_tangent);
  const std::optional<Vector3D> te = unit_tangent(end_tangent);
  const auto row = [&](std::size_t i) -> Row {
    if (i == 0) {
      if (ts) return {0.0, 1.0, 0.0, f[0] + *ts * ((t[4] - t[1]) / 3.0)};
      // Equal first and second derivative differences: h2·(P1 - P0) = h1·(P2 - P1).
      const double h1 = t[4] - t[1];
      const double h2 = t[5] - t[2];
      return {0.0, h1 + h2, -h1, f[0] * h2};
    }
    if (i == n) {
      if (te) return {0.0, 1.0, 0.0, f[n] - *te * ((t[last + 3] - t[last]) / 3.0)};
      const double h1 = t[last + 3] - t[last];
      const double h2 = t[last + 2] - t[last - 1];
      return {-h1, h1 + h2, 0.0, f[n] * h2};
    }
    const std::array<double, 3> b = basis_at_knot(t, i + 3);
    return {b[0], b[1], b[2], f[i]};
  };

  // Thomas elimination without pivoting: the interpolation matrix is totally positive apart from
  // its end rows, which are diagonally dominant. Row i, divided by its pivot, leaves its right-hand
  // side in P[i + 1] and its super-diagonal in `super`; substitution then runs back up.
  std::vector<Vector3D>& p = curve.control_points;
  p.resize(n + 3);
  p[0] = f[0];
  p[last] = f[n];
  std::vector<double> super(n + 1);
  for (std::size_t i = 0; i <= n; ++i) {
    const Row r = row(i);
    double pivot = r.diagonal;
    Vector3D rhs = r.rhs;
    double scale = std::fabs(r.diagonal);
    if (i > 0) {
      pivot -= r.sub * super[i - 1];
      rhs -= p[i] * r.sub;
      scale += std::fabs(r.sub * super[i - 1]);
    }
    if (!(std::fabs(pivot) > kEpsilon * scale)) return std::unexpected("singular interpolation system");
    super[i] = r.super / pivot;
    p[i + 1] = rhs * (1.0 / pivot);
  }
  for (std::size_t i = n; i-- > 0;) p[i + 1] -= p[i + 2] * super[i];
  if (!std::all_of(p.begin(), p.end(), [](const Vector3D& q) { return is_finite(q); })) {
    return std::unexpected("singular interpolation system");
  }
  return curve;
}

}  // namespace tolvane
