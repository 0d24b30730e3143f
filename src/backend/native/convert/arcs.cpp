/*
 * Turns circles, arcs and polyline bulge segments into sample points along the curve.
 * tessellate_arc picks an angular step that keeps each chord within the tolerance, clamps it
 * between 2^-52 and 15 degrees, and caps the segment count at kMaxArcSegments with a warning.
 * Circles and arcs are first checked for finite values and a positive radius, then sampled in
 * their own plane. convert_circle_or_arc then lifts the samples by the normal and elevation and
 * hands them to the curve finisher with a chord tolerance note.
 */
#include "arcs.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "conversion_support.hpp"
#include "curves.hpp"
#include "geometry/ocs.hpp"
#include "style.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52
constexpr double kMaxStep = 0.2617993877991494;     // 15 degrees
constexpr double kTwoPi = 6.283185307179586;

// max/min that hand back their second operand when either one is NaN, so a NaN step stays NaN.
double max_keep_nan(double a, double b) { return (std::isnan(a) || std::isnan(b)) ? b : std::max(a, b); }
double min_keep_nan(double a, double b) { return (std::isnan(a) || std::isnan(b)) ? b : std::min(a, b); }

// ceil(x) as a count: NaN and negative values give 0, huge values the largest count.
std::uint64_t saturating_count(double x) {
  // The negated test also sends NaN to 0.
  if (!(x > 0.0)) return 0;
  const double c = std::ceil(x);
  // Values of 2^64 and above don't fit the count type, so they give its maximum.
  if (c >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(c);
}

}  // namespace

std::vector<Vector2D> tessellate_arc(std::vector<std::string>& warnings, double cx, double cy, double r,
                                     double start, double sweep, double tolerance) {
  // A chord spanning the step strays r(1 - cos(step/2)) from the arc, and solving that for the
  // tolerance gives this step: radius 10 and tolerance 0.01 give about 0.0894 rad. Once the
  // tolerance reaches the radius, the step starts at a full turn and the 15-degree clamp takes
  // over.
  double step = tolerance >= r ? kTwoPi : 2.0 * std::acos(1.0 - tolerance / r);
  // A NaN step, from a NaN radius or tolerance, survives both clamps; saturating_count turns it
  // into 0 and n becomes 1.
  step = max_keep_nan(kEpsilon, step);
  step = min_keep_nan(kMaxStep, step);
  // Continuing the example: a quarter turn of 1.5708 over 0.0894 is 17.56, so 18 segments and 19
  // samples.
  std::uint64_t n = saturating_count(std::fabs(sweep) / step);
  // A zero sweep still gives one segment, that is, two samples at the start angle.
  if (n == 0) n = 1;
  if (n > kMaxArcSegments) {
    n = kMaxArcSegments;
    warnings.push_back(
        quillmar::format("arc tessellation capped at {} segments; chord tolerance not met", kMaxArcSegments));
  }
  std::vector<Vector2D> samples;
  samples.reserve(n + 1);
  const double count = static_cast<double>(n);
  for (std::uint64_t i = 0; i <= n; ++i) {
    // Each angle is computed from i, so no rounding builds up and i == n lands on start + sweep.
    const double angle = static_cast<double>(i) * sweep / count + start;
    samples.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return samples;
}

double arc_sweep(double start_angle, double end_angle) {
  const double d = end_angle - start_angle;
  // The difference is reduced into [0, 2π): a start of 350° and an end of 10° give -340°, which
  // becomes 20°.
  double sweep = std::fmod(d, kTwoPi);
  if (sweep < 0.0) sweep += kTwoPi;
  // A sweep within about 1e-12 of zero or of a full turn becomes a full circle, so an end exactly
  // one turn after the start draws the whole circle.
  if (sweep >= 6.283185307178586 || sweep <= 1e-12) sweep = kTwoPi;
  return sweep;
}

std::vector<Vector2D> bulge_to_arc(std::vector<std::string>& warnings, double x0, double y0, double x1, double y1,
                                   double bulge, double tolerance) {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double c = std::sqrt(dx * dx + dy * dy);
  if (c <= kEpsilon) {
    warnings.emplace_back("arc segment with coincident endpoints collapsed to a point");
    return {};
  }
  // The bulge is the tangent of a quarter of the included angle; h is half the chord, s the
  // sagitta and r the radius. For example, chord (0,0)-(2,0) with bulge 1 gives a half turn, h = s
  // = r = 1 and center (1,0), with the start angle at π.
  const double theta = 4.0 * std::atan(bulge);
  const double h = c / 2.0;
  const double s = std::fabs(bulge) * h;
  const double r = (s * s + h * h) / (2.0 * s);
  // The sign of the bulge picks which side of the chord the center lies on and, through theta, the
  // direction of travel.
  const double u = bulge > 0.0 ? 1.0 : -1.0;
  const double cx = (x1 + x0) / 2.0 - (dy / c) * (r - s) * u;
  const double cy = (dx / c) * (r - s) * u + (y0 + y1) / 2.0;
  const double start = std::atan2(y0 - cy, x0 - cx);
  std::vector<Vector2D> samples = tessellate_arc(warnings, cx, cy, r, start, theta, tolerance);
  // Only the interior points: both vertices belong to the polyline itself.
  samples.pop_back();
  samples.erase(samples.begin());
  return samples;
}

EntityConversion convert_circle_or_arc(const std::vector<Vector2D>& samples, const Vector3D& normal, bool is_closed,
                                       const ConvertOptions& options, const InsertContext& context, double elevation,
                                       std::vector<std::string> warnings) {
  if (!is_usable_normal(normal)) return Failed{kBadExtrusionNormal};
  ZTracker z;
  // An absent result means a lifted point was not finite.
  std::optional<std::vector<Vector2D>> points = lift_to_drawing(samples, normal, elevation, context, z);
  if (!points) return Failed{kNonFiniteCoordinates};
  warn_z_dropped(warnings, z.largest);
  warnings.push_back(chord_tolerance_note(options.curve_tolerance));
  return finish_curve_geometry(std::move(*points), is_closed, true, options.polygonize_closed, context,
                               std::move(warnings));
}

EntityConversion convert_circle(const quillmar::Circle& circle, const ConvertOptions& options,
                                const InsertContext& context) {
  if (!is_finite(circle.center) || !std::isfinite(circle.radius)) return Failed{kNonFiniteCoordinates};
  if (circle.radius <= 0.0) return Skipped{"degenerate circle: non-positive radius"};
  std::vector<std::string> warnings;
  std::vector<Vector2D> samples =
      tessellate_arc(warnings, circle.center.x, circle.center.y, circle.radius, 0.0, kTwoPi, options.curve_tolerance);
  samples.pop_back();  // repeats the first sample; the finisher closes the curve
  return convert_circle_or_arc(samples, circle.normal, true, options, context, circle.center.z, std::move(warnings));
}

EntityConversion convert_arc(const quillmar::Arc& arc, const ConvertOptions& options, const InsertContext& context) {
  if (!is_finite(arc.center) || !std::isfinite(arc.radius) || !std::isfinite(arc.start_angle) ||
      !std::isfinite(arc.end_angle)) {
    return Failed{kNonFiniteCoordinates};
  }
  if (arc.radius <= 0.0) return Skipped{"degenerate arc: non-positive radius"};
  // Only a near-zero difference is skipped here; a difference of a whole turn passes, and
  // arc_sweep makes it a full circle.
  if (std::fabs(arc.end_angle - arc.start_angle) <= 1e-12) return Skipped{"degenerate arc: zero angular sweep"};
  std::vector<std::string> warnings;
  const double sweep = arc_sweep(arc.start_angle, arc.end_angle);
  std::vector<Vector2D> samples =
      tessellate_arc(warnings, arc.center.x, arc.center.y, arc.radius, arc.start_angle, sweep, options.curve_tolerance);
  return convert_circle_or_arc(samples, arc.normal, false, options, context, arc.center.z, std::move(warnings));
}

}  // namespace tolvane
