/*
 * Converts an ELLIPSE by sampling the unit circle over its parameter sweep. Each sample (cos, sin)
 * becomes centre + cos·major + sin·minor and is then mapped by the insert transform. Closure, z
 * loss and the tolerance note are settled before the points go to the curve finisher.
 */
#include "ellipses.hpp"

#include <cmath>

#include "arcs.hpp"
#include "conversion_support.hpp"
#include "curves.hpp"
#include "style.hpp"

namespace tolvane {

namespace {
constexpr double kFullTurn = 6.283185307178586;  // a sweep this close to 2 pi is a whole ellipse
}

EntityConversion convert_ellipse(const quillmar::Ellipse& ellipse, const ConvertOptions& options,
                                 const InsertContext& context) {
  const Vector3D& m = ellipse.major_axis;
  if (!is_finite(ellipse.center) || !is_finite(m) || !std::isfinite(ellipse.axis_ratio) ||
      !std::isfinite(ellipse.start_parameter) || !std::isfinite(ellipse.end_parameter)) {
    return Failed{kNonFiniteCoordinates};
  }
  // Non-finite input fails first; only finite but degenerate shapes are skipped.
  if (m.length_squared() == 0.0 || ellipse.axis_ratio <= 0.0) {
    return Skipped{"degenerate ellipse: non-positive axis length or ratio"};
  }
  // The normal as stored: a NaN one passes here and fails as non-finite coordinates below.
  const Vector3D v = ellipse.normal.cross(m);
  // The minor direction is normal × major, which is zero for a zero normal or for one parallel to
  // the major axis.
  if (v.length_squared() == 0.0) return Skipped{"degenerate ellipse: normal is parallel to the major axis"};
  if (std::fabs(ellipse.end_parameter - ellipse.start_parameter) <= 1e-12) {
    return Skipped{"degenerate ellipse: zero parameter sweep"};
  }
  const double sweep = arc_sweep(ellipse.start_parameter, ellipse.end_parameter);
  const double a = m.length();
  std::vector<std::string> warnings;
  const std::vector<Vector2D> unit =
      tessellate_arc(warnings, 0.0, 0.0, 1.0, ellipse.start_parameter, sweep, options.curve_tolerance / a);
  // Scales the minor direction to length ratio·a; a major radius of 10 with ratio 0.5 gives a
  // minor radius of 5.
  const Vector3D w = v * (ellipse.axis_ratio * a / v.length());

  std::vector<Vector2D> points;
  points.reserve(unit.size());
  ZTracker z;
  for (const Vector2D& cs : unit) {
    const auto p = map_to_drawing(context, ellipse.center + m * cs.x + w * cs.y);
    if (!p) return Failed{kNonFiniteCoordinates};
    points.push_back({p->x, p->y});
    z.take(p->z);
  }
  const bool full = sweep >= kFullTurn;
  // Only a sweep of nearly a full turn counts as closed; a partial sweep keeps both ends and stays
  // open.
  if (full && !points.empty()) points.pop_back();  // repeats the first; the finisher closes the ring
  warn_z_dropped(warnings, z.largest);
  warnings.push_back(chord_tolerance_note(options.curve_tolerance));
  return finish_curve_geometry(std::move(points), full, true, options.polygonize_closed, context, std::move(warnings));
}

}  // namespace tolvane
