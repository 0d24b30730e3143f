/*
 * Converts a HATCH entity into polygon geometry. For each boundary path, a LoopBuilder turns every
 * edge (a line, a circular or elliptic arc, a spline, or a polyline with bulges) into points. It
 * joins those points end to end and then closes them into a ring, or drops the loop with a
 * warning; an edge that drops stops its path. The rings kept are lifted from the object coordinate
 * system at the hatch elevation, passed through the insert transform and flattened to x/y while
 * the largest z is tracked. assemble_hatch_polygons then nests them, and the warnings collected
 * along the way decide the approximated and loops-dropped properties.
 */
#include "hatches.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arcs.hpp"
#include "conversion_support.hpp"
#include "curves.hpp"
#include "geometry/ocs.hpp"
#include "ring_nesting.hpp"
#include "splines.hpp"
#include "style.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

using quillmar::HatchBoundaryPath;
using quillmar::HatchCircularArcEdge;
using quillmar::HatchEdge;
using quillmar::HatchEllipticArcEdge;
using quillmar::HatchLineEdge;
using quillmar::HatchPolylineEdge;
using quillmar::HatchSplineEdge;

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52

double distance(const Vector2D& a, const Vector2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Used to reject loops and fit points holding NaN or infinity.
bool finite_xy(const Vector2D& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// What one edge gives the loop: its points, or the reason the loop is dropped.
struct EdgePoints {
  std::vector<Vector2D> points;
  // Null when the edge gives points. Empty points with a null reason mean the edge adds nothing,
  // as with a zero-sweep arc.
  const char* drop = nullptr;
};

EdgePoints dropped(const char* reason) { return {{}, reason}; }

// One boundary path on its way to a ring.
class LoopBuilder {
 public:
  // The number is the path index shown in warnings. The warnings vector belongs to the caller and
  // must outlive the builder.
  LoopBuilder(std::size_t number, double tolerance, std::vector<std::string>& warnings)
      : number_(number), tolerance_(tolerance), warnings_(warnings) {}

  // False when the edge drops the loop (the warning is written).
  bool add(const HatchEdge& edge) {
    // Overload resolution on the edge's alternative picks the points_of below.
    EdgePoints e = std::visit([&](const auto& value) { return points_of(value); }, edge);
    if (e.drop != nullptr) return drop(e.drop);
    join(std::move(e.points));
    return true;
  }

  // The closed ring, or none when the loop cannot form one (the warning is written).
  std::optional<Ring> close() {
    // Checked before closing, because a NaN gap would fail the tolerance test and be reported as a
    // gap to close.
    if (!std::all_of(points_.begin(), points_.end(), finite_xy)) return drop_ring("non-finite coordinates");
    if (!points_.empty()) {
      const double gap = distance(points_.back(), points_.front());
      // This test is false for a negative or NaN tolerance, so such tolerances always take the
      // warning branch, even for a gap of 0.
      if (tolerance_ >= gap) {
        // A single point is doubled. Otherwise the last point is snapped onto the first, so the
        // ring ends exactly where it starts.
        if (points_.size() == 1) {
          points_.push_back(points_.front());
        } else {
          points_.back() = points_.front();
        }
      } else {
        warnings_.push_back(
            quillmar::format("boundary loop {} closed across a gap of {} drawing units", number_, gap));
        // Across a real gap the first point is appended, so the closing segment is the bridge.
        points_.push_back(points_.front());
      }
    }
    // Counted after closing: a closed triangle has four positions but three distinct points.
    if (count_distinct_xy_points(points_) < 3) return drop_ring("fewer than three distinct points");
    if (is_zero_area_ring(points_, ring_signed_area(points_))) return drop_ring("zero-area (collinear) loop");
    // The points are moved out, so close is meant to be called once per builder.
    return std::move(points_);
  }

  bool curved() const { return curved_; }

 private:
  bool drop(const char* reason) {
    // Always returns false, so add can return its result directly.
    warnings_.push_back(quillmar::format("boundary loop {} dropped: {}", number_, std::string_view(reason)));
    return false;
  }
  std::optional<Ring> drop_ring(const char* reason) {
    drop(reason);
    return std::nullopt;
  }

  // Joins the edge to the loop: turned round when its far end is the nearer one, its first point
  // left out when it meets the loop within the tolerance, else bridged straight with a warning.
  void join(std::vector<Vector2D> e) {
    // An empty edge, such as an ignored zero-sweep arc, leaves the loop as it was.
    if (e.empty()) return;
    if (points_.empty()) {
      points_ = std::move(e);
      return;
    }
    const Vector2D& last = points_.back();
    // Example: the loop ends at (1,0) and the edge runs from (1,1) to (1,0). Its far end is 0
    // away, so the edge is reversed.
    if (distance(last, e.front()) > distance(last, e.back())) std::reverse(e.begin(), e.end());
    const double gap = distance(last, e.front());
    if (tolerance_ >= gap) {
      // Within the tolerance the edge's first point is dropped and the loop's last point is kept.
      // With a 0.01 gap, (1,0) stays and (1,0.01) goes.
      points_.insert(points_.end(), e.begin() + 1, e.end());
    } else {
      warnings_.push_back(
          quillmar::format("boundary loop {}: edge gap of {} drawing units bridged", number_, gap));
      // Beyond the tolerance the whole edge is appended, so a straight segment spans the gap.
      points_.insert(points_.end(), e.begin(), e.end());
    }
  }

  // The counter-clockwise sweep in (0, 2π], negated with the start for a clockwise edge (whose
  // stored angles are the negated actual ones).
  static void directed_sweep(double& start, double& sweep, double end, bool counter_clockwise) {
    // Example of a clockwise edge stored as -π to 0: the sweep is π, then start becomes π and the
    // sweep -π, so the arc runs from π down to 0 over the upper half.
    sweep = arc_sweep(start, end);
    if (!counter_clockwise) {
      start = -start;
      sweep = -sweep;
    }
  }

  EdgePoints points_of(const HatchLineEdge& e) { return {{e.start, e.end}}; }

  EdgePoints points_of(const HatchCircularArcEdge& e) {
    // Written as !(radius > 0) so that a NaN radius is caught as well.
    if (!(e.radius > 0.0) || !std::isfinite(e.radius)) return dropped("circular arc edge with non-positive radius");
    if (!std::isfinite(e.start_angle) || !std::isfinite(e.end_angle)) return dropped("non-finite arc edge angles");
    // Set before the zero-sweep check, so even an ignored arc adds the chord-tolerance note and
    // the approximated property.
    curved_ = true;
    // Compared on the raw angles: a full circle from 0 to 2π differs by 2π and is kept.
    if (std::fabs(e.end_angle - e.start_angle) <= 1e-12) {
      warnings_.emplace_back("zero-sweep circular arc edge ignored");
      return {};
    }
    double start = e.start_angle, sweep = 0.0;
    directed_sweep(start, sweep, e.end_angle, e.counter_clockwise);
    return {tessellate_arc(warnings_, e.center.x, e.center.y, e.radius, start, sweep, tolerance_)};
  }

  EdgePoints points_of(const HatchEllipticArcEdge& e) {
    const Vector2D& major = e.major_axis;
    const double length = std::hypot(major.x, major.y);
    if (!(length > 0.0) || !std::isfinite(length) || !(e.minor_ratio > 0.0) || !std::isfinite(e.minor_ratio)) {
      return dropped("degenerate elliptic arc edge");
    }
    if (!std::isfinite(e.start_angle) || !std::isfinite(e.end_angle)) return dropped("non-finite arc edge angles");
    curved_ = true;
    if (std::fabs(e.end_angle - e.start_angle) <= 1e-12) {
      warnings_.emplace_back("zero-sweep elliptic arc edge ignored");
      return {};
    }
    double start = e.start_angle, sweep = 0.0;
    directed_sweep(start, sweep, e.end_angle, e.counter_clockwise);
    // The minor axis is the major axis turned 90° counter-clockwise and scaled by the ratio.
    const Vector2D minor{-major.y * e.minor_ratio, major.x * e.minor_ratio};
    // The unit circle is sampled with the tolerance divided by the major length, because each
    // point is then stretched by the major axis.
    std::vector<Vector2D> points = tessellate_arc(warnings_, 0.0, 0.0, 1.0, start, sweep, tolerance_ / length);
    for (Vector2D& p : points) {
      // Maps a unit-circle point (cos t, sin t) to center + cos t·major + sin t·minor.
      p = {e.center.x + p.x * major.x + p.y * minor.x, e.center.y + p.x * major.y + p.y * minor.y};
    }
    return {std::move(points)};
  }

  EdgePoints points_of(const HatchSplineEdge& e) {
    const auto& controls = e.control_points;
    // The knots must fit the degree and the control count, and every control point must have
    // finite x and y.
    const bool valid = nurbs_knots_usable(e.degree, e.knots, controls.size()) &&
                       std::all_of(controls.begin(), controls.end(),
                                   [](const auto& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    if (!valid) {
      // The fallback takes the fit points as a polyline, which needs at least two of them, all
      // finite.
      if (e.fit_points.size() >= 2 && std::all_of(e.fit_points.begin(), e.fit_points.end(), finite_xy)) {
        curved_ = true;
        warnings_.emplace_back("spline boundary edge rendered as a polyline through its fit points");
        return {e.fit_points};
      }
      return dropped("invalid spline boundary edge");
    }
    std::vector<HomogeneousPoint> points;
    points.reserve(controls.size());
    for (const auto& p : controls) {
      // A weight is used only on a rational edge, and only when it is finite and not within 2^-52
      // of zero; otherwise it is 1. Points are stored in homogeneous form (x·w, y·w, 0, w).
      const bool weighted = e.rational && std::isfinite(p.weight) && std::fabs(p.weight) > kEpsilon;
      const double w = weighted ? p.weight : 1.0;
      points.push_back({p.x * w, p.y * w, 0.0, w});
    }
    const std::size_t n = controls.size();
    const auto p = static_cast<std::size_t>(e.degree);
    // The domain runs from knots[p] to knots[n]. With degree 1, knots {0,1,1,1,1} and three
    // controls, both are 1, so the domain is empty.
    if (!(e.knots[p] < e.knots[n])) return dropped("spline boundary edge with an empty parameter domain");
    const NurbsCurve curve(e.degree, e.knots, points);
    const std::optional<SplineSamples> samples =
        sample_spline_adaptive(curve, e.knots[p], e.knots[n], tolerance_, n - p);
    if (!samples) return dropped("spline boundary edge evaluated to a non-finite point");
    curved_ = true;
    // The samples report whether the segment cap was reached before the tolerance was met; the
    // edge is still used.
    if (!samples->tolerance_met) {
      warnings_.push_back(quillmar::format("spline boundary edge capped at {} segments; chord tolerance not met",
                                           samples->segments));
    }
    std::vector<Vector2D> out;
    out.reserve(samples->points.size());
    // The z of each sample is dropped.
    for (const Vector3D& s : samples->points) out.push_back({s.x, s.y});
    return {std::move(out)};
  }

  EdgePoints points_of(const HatchPolylineEdge& e) {
    const auto& v = e.vertices;
    if (v.empty()) return dropped("empty polyline boundary edge");
    // Any bulge above 1e-10 marks the loop curved.
    if (std::any_of(v.begin(), v.end(), [](const auto& x) { return std::fabs(x.bulge) > 1e-10; })) curved_ = true;
    std::vector<Vector2D> out{v[0].point};
    const std::size_t n = v.size();
    // A closed polyline has n segments, the last one back to vertex 0; an open one has n - 1. One
    // open vertex gives a single point.
    const std::size_t segments = e.closed ? n : n - 1;
    for (std::size_t k = 1; k <= segments; ++k) {
      const auto& from = v[k - 1];
      const Vector2D& to = v[k == n ? 0 : k].point;
      // The bulge stored on a vertex shapes the segment leaving it.
      if (std::fabs(from.bulge) > kEpsilon) {
        const std::vector<Vector2D> arc =
            bulge_to_arc(warnings_, from.point.x, from.point.y, to.x, to.y, from.bulge, tolerance_);
        out.insert(out.end(), arc.begin(), arc.end());
      }
      out.push_back(to);
    }
    return {std::move(out)};
  }

  std::size_t number_;
  double tolerance_;
  std::vector<std::string>& warnings_;
  std::vector<Vector2D> points_;
  bool curved_ = false;
};

// A gap was bridged or a loop closed across one, dropped loops included.
bool classify_loop_repair_note(const std::vector<std::string>& warnings) {
  // Matches the texts that join and close write. A loop that was later dropped still counts, since
  // its warnings stay, and rewording those messages changes the approximated property.
  return std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
    return w.find("bridged") != std::string::npos || w.find("closed across") != std::string::npos;
  });
}

}  // namespace

EntityConversion convert_hatch(const quillmar::Hatch& hatch, const ConvertOptions& options,
                               const InsertContext& context) {
  // Entity-level checks run before any path is built.
  if (hatch.boundary_paths.empty()) return Skipped{"hatch has no boundary paths"};
  if (!std::isfinite(hatch.elevation)) return Failed{kNonFiniteCoordinates};
  if (!is_usable_normal(hatch.normal)) return Failed{kBadExtrusionNormal};

  const double tolerance = options.curve_tolerance;
  std::vector<std::string> warnings;
  std::vector<Ring> rings;
  bool curved = false;
  for (std::size_t i = 0; i < hatch.boundary_paths.size(); ++i) {
    LoopBuilder loop(i, tolerance, warnings);
    const HatchBoundaryPath& path = hatch.boundary_paths[i];
    // all_of stops at the first edge whose add returns false, so later edges of that path are
    // never read and the path is skipped.
    if (!std::all_of(path.edges.begin(), path.edges.end(), [&](const HatchEdge& e) { return loop.add(e); })) continue;
    if (std::optional<Ring> ring = loop.close()) {
      rings.push_back(std::move(*ring));
      // Only loops that became rings can mark the hatch curved.
      curved = curved || loop.curved();
    }
  }
  if (rings.empty()) return Skipped{"hatch has no valid boundary loops after repair"};

  const quillmar::Matrix3 basis = quillmar::compute_ocs_basis(hatch.normal);
  ZTracker z;
  for (Ring& ring : rings) {
    for (Vector2D& p : ring) {
      // lift places the object point at the elevation in the OCS basis, and the insert transform
      // then takes it to world coordinates.
      const Vector3D w = context.transform.apply(lift(basis, p.x, p.y, hatch.elevation));
      if (!is_finite(w)) return Failed{kNonFiniteCoordinates};
      p = {w.x, w.y};
      // The largest z is kept for the z-dropped warning.
      z.take(w.z);
    }
  }
  // Counted before the rings are moved away.
  const std::size_t accepted = rings.size();
  FeatureGeometry geometry = assemble_hatch_polygons(std::move(rings));
  warn_z_dropped(warnings, z.largest);
  // The chord note comes after every other warning.
  if (curved) warnings.push_back(chord_tolerance_note(tolerance));
  // Worked out only after every warning has been written.
  const bool repaired = classify_loop_repair_note(warnings);

  std::vector<PropertyEntry> properties;
  properties.reserve(12);  // room for the style properties the walker adds after these
  properties.emplace_back("is_closed", true);
  properties.emplace_back("hatch_pattern", hatch.pattern.name);
  properties.emplace_back("hatch_solid", hatch.solid_fill);
  // The paths that gave no ring: dropped by an edge or by close.
  const std::size_t loops_dropped = hatch.boundary_paths.size() - accepted;
  if (loops_dropped != 0) properties.emplace_back("hatch_loops_dropped", static_cast<std::uint64_t>(loops_dropped));
  if (curved || repaired) properties.emplace_back("approximated", true);
  return make_converted(std::move(geometry), std::move(properties), std::move(warnings));
}

}  // namespace tolvane
