#include "splines.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <expected>
#include <string>
#include <utility>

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

// The largest distance from a midpoint sample to the middle of its chord (NaN distances never
// win); middles[l] lies between ends[l] and ends[l + 1].
double largest_midpoint_gap(std::span<const Vector3D> ends, std::span<const Vector3D> middles) {
  double largest = 0.0;
  for (std::size_t l = 0; l < middles.size(); ++l) {
    const Vector3D& a = ends[l];
    const Vector3D& b = ends[l + 1];
    const double gap = distance(middles[l], Vector3D{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
    if (gap > largest) largest = gap;
  }
  return largest;
}

// The parameters of n segments over [t0, t1]: their ends and their midpoints.
double segment_end(double t0, double t1, std::uint64_t j, std::uint64_t n) {
  return static_cast<double>(j) * (t1 - t0) / static_cast<double>(n) + t0;
}
double segment_middle(double t0, double t1, std::uint64_t l, std::uint64_t n) {
  return (static_cast<double>(l) + 0.5) * (t1 - t0) / static_cast<double>(n) + t0;
}

// The de Boor step of the given span at t.
std::optional<Vector3D> evaluate_in_span(const NurbsCurve& curve, std::size_t span, double t) {
  const std::size_t p = static_cast<std::size_t>(curve.degree());
  const std::span<const double> knots = curve.knots();
  // Left uninitialised past p: filling all 65 would cost more than a cubic's whole step.
  struct Working {
    double x, y, z, w;
  };
  std::array<Working, kMaxNurbsDegree + 1> d;
  for (std::size_t j = 0; j <= p; ++j) {
    const HomogeneousPoint& c = curve.points()[span - p + j];
    d[j] = {c.x, c.y, c.z, c.w};
  }
  for (std::size_t r = 1; r <= p; ++r) {
    for (std::size_t j = p; j >= r; --j) {
      const std::size_t i = span - p + j;
      const double denominator = knots[i + p - r + 1] - knots[i];
      const double alpha = std::fabs(denominator) <= curve.knot_epsilon() ? 0.0 : (t - knots[i]) / denominator;
      const Working& a = d[j - 1];
      Working& b = d[j];
      b = {(1.0 - alpha) * a.x + alpha * b.x, (1.0 - alpha) * a.y + alpha * b.y, (1.0 - alpha) * a.z + alpha * b.z,
           (1.0 - alpha) * a.w + alpha * b.w};
    }
  }
  const Working& h = d[p];
  if (std::fabs(h.w) <= kEpsilon) return std::nullopt;
  const double x = h.x / h.w;
  const double y = h.y / h.w;
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return Vector3D{x, y, h.z / h.w};
}

// Calls visit(from, to, span) for each knot span that [t0, t1] meets in more than a point,
// clipped to [t0, t1], in order; `span` is the de Boor span of its knots. The walk follows the
// knots once, so it is linear in their number. Stops when visit returns false.
template <typename Visit>
bool for_each_knot_span(const NurbsCurve& curve, double t0, double t1, Visit visit) {
  const std::span<const double> knots = curve.knots();
  const std::size_t n = curve.points().size();
  std::size_t span = find_span(curve, t0);
  double from = t0;
  for (std::size_t i = span + 1; i < n && knots[i] < t1; ++i) {
    if (knots[i] > from) {
      if (!visit(from, knots[i], span)) return false;
      from = knots[i];
    }
    span = i;  // a repeated knot: the last of its copies starts the span
  }
  return visit(from, t1, span);
}

std::uint64_t count_knot_spans(const NurbsCurve& curve, double t0, double t1) {
  std::uint64_t count = 0;
  for_each_knot_span(curve, t0, t1, [&](double, double, std::size_t) { return ++count, true; });
  return count;
}

// One knot span [a, b] sampled by doubling: the ends of its m segments and their midpoints.
// The parameters are a + (b - a) × j / m with m a power of two, so j / m is exact and the ends
// and midpoints of m segments are the ends of 2m: each point is evaluated once.
class SpanRefinement {
 public:
  explicit SpanRefinement(const NurbsCurve& curve) : curve_(&curve) {}

  // One segment of span `span` over [a, b] from `start`, the point at a. False when an
  // evaluation fails.
  bool reset(double a, double b, std::size_t span, const Vector3D& start) {
    a_ = a;
    b_ = b;
    span_ = span;
    m_ = 1;
    const auto end = at(1, 1);
    const auto middle = at(1, 2);
    if (!end || !middle) return false;
    ends_.assign({start, *end});
    middles_.assign({*middle});
    return true;
  }

  // Every midpoint becomes an end and the new midpoints are evaluated. False when one fails.
  bool split() {
    next_.clear();
    next_.reserve(2 * m_ + 1);
    for (std::uint64_t l = 0; l < m_; ++l) {
      next_.push_back(ends_[l]);
      next_.push_back(middles_[l]);
    }
    next_.push_back(ends_[m_]);
    ends_.swap(next_);
    m_ *= 2;
    middles_.clear();
    middles_.reserve(m_);
    for (std::uint64_t l = 0; l < m_; ++l) {
      const auto p = at(2 * l + 1, 2 * m_);
      if (!p) return false;
      middles_.push_back(*p);
    }
    gap_ = largest_midpoint_gap(ends_, middles_);
    return true;
  }

  std::uint64_t segments() const { return m_; }
  double gap() const { return gap_; }
  bool met(double tolerance) const { return tolerance >= gap_; }  // false for a NaN gap
  // The ends after the span's first point.
  std::span<const Vector3D> samples() const { return std::span(ends_).subspan(1); }

 private:
  std::optional<Vector3D> at(std::uint64_t j, std::uint64_t m) const {
    const double t = j == m ? b_ : a_ + (b_ - a_) * (static_cast<double>(j) / static_cast<double>(m));
    return evaluate_in_span(*curve_, span_, t);
  }

  const NurbsCurve* curve_;
  double a_ = 0.0, b_ = 0.0;
  std::size_t span_ = 0;
  std::uint64_t m_ = 0;
  double gap_ = 0.0;
  std::vector<Vector3D> ends_, middles_, next_;
};

// The segments a knot span may take before the spans that still miss the tolerance share what
// the whole has left: 16 for a cubic. A point costs about (p + 1)² to evaluate, so higher
// degrees get fewer, to keep the work that of a cubic; past degree 10 not even two.
std::uint64_t span_share(std::int32_t degree) {
  const auto cost = static_cast<std::uint64_t>(degree + 1) * static_cast<std::uint64_t>(degree + 1);
  return std::min(kMaxSpanSegments, std::bit_floor(kMaxSpanSegments * 16 / cost));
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
  return evaluate_in_span(curve, find_span(curve, t), t);
}

std::optional<SplineSamples> sample_spline_adaptive(const NurbsCurve& curve, double t0, double t1, double tolerance,
                                                    std::uint64_t count_hint) {
  // 256 segments cannot give each of more than 128 spans two. Spans are sampled one by one up to
  // degree 10; higher degrees, which drawings do not use, would cost too much to evaluate at
  // every span, and keep the uniform passes.
  if (span_share(curve.degree()) >= 2 && count_knot_spans(curve, t0, t1) > kMaxSplineSegments / 2) {
    return sample_spline_by_span(curve, t0, t1, tolerance);
  }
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
    for (std::uint64_t l = 0; l < n; ++l) {
      const auto mid = evaluate_nurbs_point(curve, segment_middle(t0, t1, l, n));
      if (!mid) return std::nullopt;
      middles.push_back(*mid);
    }
    if (tolerance >= largest_midpoint_gap(samples.points, middles)) {
      samples.tolerance_met = true;
      return samples;
    }
    if (n >= kMaxSplineSegments) return samples;
    n = std::min(2 * n, kMaxSplineSegments);
  }
}

std::optional<SplineSamples> sample_spline_by_span(const NurbsCurve& curve, double t0, double t1, double tolerance) {
  const auto first = evaluate_nurbs_point(curve, t0);
  if (!first) return std::nullopt;
  struct Span {
    double a, b;
    std::size_t span;
    std::size_t end = 0;                             // past its samples in `flat`, once met
    std::size_t pending = static_cast<std::size_t>(-1);  // else its refinement in `pending`
  };
  std::vector<Span> spans;
  for_each_knot_span(curve, t0, t1, [&](double a, double b, std::size_t span) {
    spans.push_back({a, b, span});
    return true;
  });
  // Each span doubles on its own up to its share; the whole may take 256 segments or the shares
  // of all spans, whichever is more, so it is bounded by the spline's own data. What the shares
  // leave goes to the spans still short of the tolerance, worst first, a doubling at a time.
  const std::uint64_t share = std::max<std::uint64_t>(2, span_share(curve.degree()));
  const std::uint64_t budget = std::max<std::uint64_t>(kMaxSplineSegments, share * spans.size());
  std::vector<Vector3D> flat;
  flat.reserve(2 * spans.size() + 1);
  flat.push_back(*first);
  std::vector<SpanRefinement> pending;
  SpanRefinement work(curve);
  std::uint64_t total = 0;
  Vector3D start = *first;
  for (Span& s : spans) {
    if (!work.reset(s.a, s.b, s.span, start)) return std::nullopt;
    do {
      if (!work.split()) return std::nullopt;
    } while (!work.met(tolerance) && work.segments() < share);
    total += work.segments();
    start = work.samples().back();
    if (work.met(tolerance)) {
      flat.insert(flat.end(), work.samples().begin(), work.samples().end());
      s.end = flat.size();
    } else {
      s.pending = pending.size();
      pending.push_back(std::exchange(work, SpanRefinement(curve)));
    }
  }
  std::vector<std::size_t> order;
  order.reserve(pending.size());
  for (bool grew = true; grew;) {
    grew = false;
    order.clear();
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (!pending[i].met(tolerance)) order.push_back(i);
    }
    // NaN gaps first: a span whose midpoints cannot be judged is the least known.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      const double gx = pending[x].gap(), gy = pending[y].gap();
      return (std::isnan(gx) && !std::isnan(gy)) || gx > gy;
    });
    for (std::size_t i : order) {
      const std::uint64_t m = pending[i].segments();
      if (total + m > budget) continue;
      if (!pending[i].split()) return std::nullopt;
      total += m;
      grew = true;
    }
  }

  SplineSamples samples;
  samples.segments = total;
  samples.tolerance_met = true;
  if (pending.empty()) {
    samples.points = std::move(flat);
    return samples;
  }
  samples.points.reserve(total + 1);
  samples.points.push_back(*first);
  std::size_t from = 1;
  for (const Span& s : spans) {
    if (s.pending == static_cast<std::size_t>(-1)) {
      samples.points.insert(samples.points.end(), flat.begin() + static_cast<std::ptrdiff_t>(from),
                            flat.begin() + static_cast<std::ptrdiff_t>(s.end));
      from = s.end;
    } else {
      const SpanRefinement& r = pending[s.pending];
      samples.points.insert(samples.points.end(), r.samples().begin(), r.samples().end());
      samples.tolerance_met = samples.tolerance_met && r.met(tolerance);
    }
  }
  return samples;
}

namespace {

// The samples of a curve drawn as every SPLINE is drawn, after the notes in `warnings`; none
// when an evaluation failed.
EntityConversion draw_nurbs(const std::optional<SplineSamples>& samples, bool closed, const ConvertOptions& options,
                            const InsertContext& context, std::vector<std::string> warnings) {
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
                                        samples->segments));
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
      // Span by span, so that every fit point, a knot, is a sample.
      const std::vector<HomogeneousPoint> points = collect_weighted_control_points(fitted->control_points, {}, true);
      const NurbsCurve curve(3, fitted->knots, points);
      const std::size_t n = points.size();
      return draw_nurbs(sample_spline_by_span(curve, fitted->knots[3], fitted->knots[n], options.curve_tolerance),
                        false, options, context, std::move(warnings));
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
  const NurbsCurve curve(spline.degree, spline.knots, points);
  return draw_nurbs(sample_spline_adaptive(curve, t0, t1, options.curve_tolerance, n - p), spline.closed, options,
                    context, {});
}

}  // namespace tolvane
