#include "splines.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <expected>
#include <string>

#include "conversion_support.hpp"
#include "curves.hpp"
#include "polylines.hpp"
#include "spline_fit.hpp"
#include "style.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52

// The span of t: the i - 1 of the first i in [p + 1, n] with t < knots[i], else n - 1 (also for
// a NaN t). The knots never decrease, so a bisection finds it.
std::size_t find_span(const NurbsCurve& curve, double t) {
  const std::span<const double> knots = curve.knots();
  const std::size_t p = static_cast<std::size_t>(curve.degree());
  const std::size_t n = curve.points().size();
  const auto first = knots.begin() + static_cast<std::ptrdiff_t>(p + 1);
  const auto last = knots.begin() + static_cast<std::ptrdiff_t>(n + 1);
  const auto it = std::upper_bound(first, last, t);
  if (it == last) return n - 1;
  return static_cast<std::size_t>(it - knots.begin()) - 1;
}

double distance(const Vector3D& a, const Vector3D& b) { return (a - b).length(); }

// The parameters of n segments over [t0, t1]: their ends and their midpoints.
double segment_end(double t0, double t1, std::uint64_t j, std::uint64_t n) {
  return static_cast<double>(j) * (t1 - t0) / static_cast<double>(n) + t0;
}
double segment_middle(double t0, double t1, std::uint64_t l, std::uint64_t n) {
  return (static_cast<double>(l) + 0.5) * (t1 - t0) / static_cast<double>(n) + t0;
}

}  // namespace

std::vector<HomogeneousPoint> collect_weighted_control_points(const std::vector<Vector3D>& points,
                                                              const std::vector<double>& weights,
                                                              bool use_unit_weights) {
  std::vector<HomogeneousPoint> out;
  out.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double w = use_unit_weights ? 1.0 : weights[i];
    const Vector3D& p = points[i];
    out.push_back({p.x * w, p.y * w, p.z * w, w});
  }
  return out;
}

bool nurbs_knots_usable(std::int32_t degree, std::span<const double> knots, std::size_t control_count) {
  if (degree < 1 || degree > kMaxNurbsDegree) return false;
  const auto p = static_cast<std::uint64_t>(degree);
  const std::uint64_t n = control_count;
  if (n <= p || knots.size() != n + p + 1) return false;
  for (std::size_t i = 0; i < knots.size(); ++i) {
    if (!std::isfinite(knots[i])) return false;
    if (i > 0 && !(knots[i] >= knots[i - 1])) return false;
  }
  return true;
}

NurbsCurve::NurbsCurve(std::int32_t degree, std::span<const double> knots, std::span<const HomogeneousPoint> points)
    : degree_(degree), knots_(knots), points_(points) {
  double largest = 0.0;
  for (const double k : knots) {
    if (std::fabs(k) > largest) largest = std::fabs(k);  // NaN never wins
  }
  epsilon_ = kEpsilon * largest;
}

std::optional<Vector3D> evaluate_nurbs_point(const NurbsCurve& curve, double t) {
  const std::size_t p = static_cast<std::size_t>(curve.degree());
  const std::span<const double> knots = curve.knots();
  const std::size_t span = find_span(curve, t);
  std::array<HomogeneousPoint, kMaxNurbsDegree + 1> d;
  for (std::size_t j = 0; j <= p; ++j) d[j] = curve.points()[span - p + j];
  for (std::size_t r = 1; r <= p; ++r) {
    for (std::size_t j = p; j >= r; --j) {
      const std::size_t i = span - p + j;
      const double denominator = knots[i + p - r + 1] - knots[i];
      const double alpha = std::fabs(denominator) <= curve.knot_epsilon() ? 0.0 : (t - knots[i]) / denominator;
      const HomogeneousPoint& a = d[j - 1];
      HomogeneousPoint& b = d[j];
      b = {(1.0 - alpha) * a.x + alpha * b.x, (1.0 - alpha) * a.y + alpha * b.y, (1.0 - alpha) * a.z + alpha * b.z,
           (1.0 - alpha) * a.w + alpha * b.w};
    }
  }
  const HomogeneousPoint& h = d[p];
  if (std::fabs(h.w) <= kEpsilon) return std::nullopt;
  const double x = h.x / h.w;
  const double y = h.y / h.w;
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return Vector3D{x, y, h.z / h.w};
}

std::optional<SplineSamples> sample_spline_adaptive(const NurbsCurve& curve, double t0, double t1, double tolerance,
                                                    std::uint64_t count_hint) {
  std::uint64_t n = count_hint <= kMaxSplineSegments ? 2 * count_hint : 2 * kMaxSplineSegments;
  if (n < 9) n = 8;
  n = std::min(n, kMaxSplineSegments);
  SplineSamples samples;
  std::vector<Vector3D> middles;
  std::vector<Vector3D> ends;
  while (true) {
    // The ends of the n segments. When n doubled, every other end is an end of the last round
    // and the rest are its midpoints: those are taken over wherever the parameter is the same
    // number (it is, but for the rounding of tiny intervals), so each point is evaluated once.
    const std::uint64_t last_n = samples.segments;
    const bool doubled = last_n != 0 && n == 2 * last_n;
    ends.clear();
    ends.reserve(n + 1);
    for (std::uint64_t j = 0; j <= n; ++j) {
      const double t = segment_end(t0, t1, j, n);
      if (doubled && j % 2 == 0 && t == segment_end(t0, t1, j / 2, last_n)) {
        ends.push_back(samples.points[j / 2]);
      } else if (doubled && j % 2 == 1 && t == segment_middle(t0, t1, j / 2, last_n)) {
        ends.push_back(middles[j / 2]);
      } else {
        const auto p = evaluate_nurbs_point(curve, t);
        if (!p) return std::nullopt;
        ends.push_back(*p);
      }
    }
    samples.points.swap(ends);
    samples.segments = n;

    middles.clear();
    middles.reserve(n);
    double largest = 0.0;
    for (std::uint64_t l = 0; l < n; ++l) {
      const auto mid = evaluate_nurbs_point(curve, segment_middle(t0, t1, l, n));
      if (!mid) return std::nullopt;
      middles.push_back(*mid);
      const Vector3D& a = samples.points[l];
      const Vector3D& b = samples.points[l + 1];
      const double gap = distance(*mid, Vector3D{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
      if (gap > largest) largest = gap;  // NaN never wins
    }
    if (tolerance >= largest) {
      samples.tolerance_met = true;
      return samples;
    }
    if (n > 255) {
      samples.segments = kMaxSplineSegments;
      return samples;
    }
    n = std::min(2 * n, kMaxSplineSegments);
  }
}

namespace {

// Samples the curve over [t0, t1] as every SPLINE is sampled, after the notes in `warnings`.
EntityConversion draw_nurbs(const NurbsCurve& curve, double t0, double t1, std::uint64_t count_hint, bool closed,
                            const ConvertOptions& options, const InsertContext& context,
                            std::vector<std::string> warnings) {
  std::optional<SplineSamples> samples = sample_spline_adaptive(curve, t0, t1, options.curve_tolerance, count_hint);
  if (!samples) return Failed{"spline evaluation produced a non-finite or zero-weight point"};

  std::vector<Vector2D> mapped;
  mapped.reserve(samples->points.size());
  ZTracker z;
  for (const Vector3D& s : samples->points) {
    const auto w = map_to_drawing(context, s);
    if (!w) return Failed{kNonFiniteCoordinates};
    mapped.push_back({w->x, w->y});
    z.take(w->z);
  }
  warn_z_dropped(warnings, z.largest);
  if (samples->tolerance_met) {
    warnings.push_back(quillmar::format("spline tessellated at {} segments to meet chord tolerance {} drawing units",
                                        samples->segments, options.curve_tolerance));
  } else {
    warnings.push_back(quillmar::format("spline tessellation capped at {} segments; chord tolerance not met",
                                        kMaxSplineSegments));
  }
  return finish_curve_geometry(std::move(mapped), closed, true, options.polygonize_closed, context,
                               std::move(warnings));
}

// Fit data draws the cubic through the fit points; data that defines no such curve draws
// straight segments between them, with the reason.
EntityConversion convert_fit_data(const quillmar::Spline& spline, const ConvertOptions& options,
                                  const InsertContext& context) {
  const std::vector<Vector3D>& fit = spline.fit_points;
  if (fit.size() < 2 || !std::all_of(fit.begin(), fit.end(), [](const Vector3D& p) { return is_finite(p); })) {
    return Skipped{"spline has invalid NURBS data and no fit points"};
  }
  std::string reason;
  if (spline.degree != 3) {
    reason = quillmar::format("fit data of degree {}; only cubic fit data is interpolated", spline.degree);
  } else if (spline.closed) {
    reason = "closed fit data is not interpolated";
  } else {
    std::expected<FitCurve, std::string> fitted =
        interpolate_fit_points(fit, spline.start_tangent, spline.end_tangent);
    if (fitted) {
      // Where the CAD program fits within a tolerance its curve may stand off this one by that
      // much; up to the chord tolerance (drawings store 1e-10 for an exact fit) that is lost in
      // the tessellation and goes unsaid.
      std::vector<std::string> warnings;
      if (spline.fit_tolerance > options.curve_tolerance) {
        warnings.push_back(quillmar::format(
            "spline drawn through its fit points; the CAD program only approximates them within the fit "
            "tolerance of {} drawing units",
            spline.fit_tolerance));
      }
      const std::vector<HomogeneousPoint> points = collect_weighted_control_points(fitted->control_points, {}, true);
      const NurbsCurve curve(3, fitted->knots, points);
      const std::size_t n = points.size();
      return draw_nurbs(curve, fitted->knots[3], fitted->knots[n], n - 3, false, options, context,
                        std::move(warnings));
    }
    reason = std::move(fitted.error());
  }

  EntityConversion result = convert_polyline_vertices(fit, spline.closed, options.polygonize_closed, context);
  if (auto* converted = std::get_if<Converted>(&result)) {
    static const PropertyEntry approximated{"approximated", true};
    converted->properties.push_back(approximated);
    converted->warnings.push_back(
        quillmar::format("spline rendered as a polyline through its {} fit points ({})", fit.size(), reason));
  }
  return result;
}

}  // namespace

EntityConversion convert_spline(const quillmar::Spline& spline, const ConvertOptions& options,
                                const InsertContext& context) {
  const std::vector<Vector3D>& controls = spline.control_points;
  const bool usable = nurbs_knots_usable(spline.degree, spline.knots, controls.size()) &&
                      std::all_of(controls.begin(), controls.end(), [](const Vector3D& p) { return is_finite(p); });
  if (!usable) return convert_fit_data(spline, options, context);

  const std::size_t n = controls.size();
  const std::size_t p = static_cast<std::size_t>(spline.degree);
  const bool weighted = spline.weights.size() == n &&
                        std::all_of(spline.weights.begin(), spline.weights.end(), [](double w) { return std::isfinite(w); });
  const std::vector<HomogeneousPoint> points = collect_weighted_control_points(controls, spline.weights, !weighted);
  const double t0 = spline.knots[p];
  const double t1 = spline.knots[n];
  if (t0 >= t1) return Skipped{"spline has an empty parameter domain"};
  return draw_nurbs(NurbsCurve(spline.degree, spline.knots, points), t0, t1, n - p, spline.closed, options, context,
                    {});
}

}  // namespace tolvane
