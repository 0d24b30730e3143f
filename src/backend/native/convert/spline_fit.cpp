#include "spline_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "conversion_support.hpp"

namespace tolvane {
namespace {

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52

// The unit vector of a finite tangent, none for the zero vector (that end gets zero curvature).
// Scaled by its largest component first so that huge components do not overflow the length.
std::optional<Vector3D> unit_tangent(const Vector3D& t) {
  const double largest = std::max({std::fabs(t.x), std::fabs(t.y), std::fabs(t.z)});
  if (largest == 0.0) return std::nullopt;
  const Vector3D scaled = t * (1.0 / largest);
  return scaled * (1.0 / scaled.length());
}

// The three cubic basis functions that do not vanish at the simple knot t[k], k the span:
// N[k-3], N[k-2], N[k-1] (N[k] is 0 there).
std::array<double, 3> basis_at_knot(const std::vector<double>& t, std::size_t k) {
  const double x = t[k];
  std::array<double, 4> n{1.0, 0.0, 0.0, 0.0};
  std::array<double, 4> left{};
  std::array<double, 4> right{};
  for (std::size_t j = 1; j <= 3; ++j) {
    left[j] = x - t[k + 1 - j];
    right[j] = t[k + j] - x;
    double saved = 0.0;
    for (std::size_t r = 0; r < j; ++r) {
      const double term = n[r] / (right[r + 1] + left[j - r]);
      n[r] = saved + right[r + 1] * term;
      saved = left[j - r] * term;
    }
    n[j] = saved;
  }
  return {n[0], n[1], n[2]};
}

// One row of the tridiagonal system: sub·P[i-1] + diagonal·P[i] + super·P[i+1] = rhs.
struct Row {
  double sub = 0.0;
  double diagonal = 1.0;
  double super = 0.0;
  Vector3D rhs;
};

// Thomas elimination without pivoting: the interpolation matrix is totally positive apart from
// its end rows, which are diagonally dominant. Fails on a vanishing pivot.
bool solve_tridiagonal(std::vector<Row>& rows, std::vector<Vector3D>& out) {
  const std::size_t m = rows.size();
  for (std::size_t i = 0; i < m; ++i) {
    Row& row = rows[i];
    if (i > 0) {
      const Row& above = rows[i - 1];  // already divided by its pivot
      const double pivot = row.diagonal - row.sub * above.super;
      const double scale = std::fabs(row.diagonal) + std::fabs(row.sub * above.super);
      if (!(std::fabs(pivot) > kEpsilon * scale)) return false;
      row.diagonal = pivot;
      row.rhs -= above.rhs * row.sub;
    } else if (!(std::fabs(row.diagonal) > 0.0)) {
      return false;
    }
    row.super /= row.diagonal;
    row.rhs = row.rhs * (1.0 / row.diagonal);
  }
  out.resize(m);
  out[m - 1] = rows[m - 1].rhs;
  for (std::size_t i = m - 1; i-- > 0;) out[i] = rows[i].rhs - out[i + 1] * rows[i].super;
  return std::all_of(out.begin(), out.end(), [](const Vector3D& p) { return is_finite(p); });
}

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

  // Parameters by chord length; knots u0 four times, the inner ones once, the last four times.
  const std::size_t n = f.size() - 1;
  std::vector<double> u(n + 1, 0.0);
  for (std::size_t i = 1; i <= n; ++i) u[i] = u[i - 1] + (f[i] - f[i - 1]).length();
  if (!std::isfinite(u[n])) return std::unexpected("non-finite chord-length parameters");
  // Parameters that rounding made equal would double a knot under a fit point.
  for (std::size_t i = 1; i <= n; ++i) {
    if (!(u[i] > u[i - 1])) return std::unexpected("singular interpolation system");
  }
  FitCurve curve;
  std::vector<double>& t = curve.knots;
  t.reserve(n + 7);
  t.insert(t.end(), 3, u[0]);
  t.insert(t.end(), u.begin(), u.end());
  t.insert(t.end(), 3, u[n]);

  // Unknowns P[1] .. P[n+1]; P[0] and P[n+2] are the end fit points. Row 0 and row n are the end
  // conditions, row i the curve at u[i].
  const std::size_t last = n + 2;
  std::vector<Row> rows(n + 1);
  if (const auto ts = unit_tangent(start_tangent)) {
    rows[0] = {0.0, 1.0, 0.0, f[0] + *ts * ((t[4] - t[1]) / 3.0)};
  } else {
    // Equal first and second derivative differences: h2·(P1 - P0) = h1·(P2 - P1).
    const double h1 = t[4] - t[1];
    const double h2 = t[5] - t[2];
    rows[0] = {0.0, h1 + h2, -h1, f[0] * h2};
  }
  for (std::size_t i = 1; i < n; ++i) {
    const std::array<double, 3> b = basis_at_knot(t, i + 3);
    rows[i] = {b[0], b[1], b[2], f[i]};
  }
  if (const auto te = unit_tangent(end_tangent)) {
    rows[n] = {0.0, 1.0, 0.0, f[n] - *te * ((t[last + 3] - t[last]) / 3.0)};
  } else {
    const double h1 = t[last + 3] - t[last];
    const double h2 = t[last + 2] - t[last - 1];
    rows[n] = {-h1, h1 + h2, 0.0, f[n] * h2};
  }

  std::vector<Vector3D> inner;
  if (!solve_tridiagonal(rows, inner)) return std::unexpected("singular interpolation system");
  curve.control_points.reserve(n + 3);
  curve.control_points.push_back(f[0]);
  curve.control_points.insert(curve.control_points.end(), inner.begin(), inner.end());
  curve.control_points.push_back(f[n]);
  return curve;
}

}  // namespace tolvane
