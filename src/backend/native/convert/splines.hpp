#pragma once
// SPLINE entities, and the NURBS evaluation that HATCH spline edges share: a rational de Boor
// step per point, sampled adaptively until every chord midpoint lies within the tolerance of
// the curve, over the whole domain at once (at most 256 segments) or, for fit points and where a
// spline has more spans than that can serve, knot span by knot span (16 segments a span, or
// 256 in all). Without usable NURBS data the fit points define the curve.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "converter_records.hpp"
#include "entities/spline.hpp"

namespace tolvane {

// Above this degree NURBS data is unusable: one evaluation costs O(p²), and a record may state a
// degree near 100000.
inline constexpr std::int32_t kMaxNurbsDegree = 64;
inline constexpr std::uint64_t kMaxSplineSegments = 256;
// A cubic's knot span sampled on its own doubles up to this many segments before the spans that
// still miss the tolerance share what the whole has left.
inline constexpr std::uint64_t kMaxSpanSegments = 16;

// A control point with its weight: (x·w, y·w, z·w, w).
struct HomogeneousPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 1.0;
};

// The control points weighted by `weights`, or all with weight 1 when `use_unit_weights`.
std::vector<HomogeneousPoint> collect_weighted_control_points(const std::vector<Vector3D>& points,
                                                              const std::vector<double>& weights,
                                                              bool use_unit_weights);

// Degree 1 to 64, more control points than the degree, n + p + 1 knots that never decrease and
// are all finite. The control points themselves are the caller's to test.
bool nurbs_knots_usable(std::int32_t degree, std::span<const double> knots, std::size_t control_count);

// A curve ready to evaluate: degree, knots and homogeneous control points of usable NURBS data,
// with the knot epsilon (2^-52 × the largest |knot|) worked out once.
class NurbsCurve {
 public:
  NurbsCurve(std::int32_t degree, std::span<const double> knots, std::span<const HomogeneousPoint> points);

  std::int32_t degree() const { return degree_; }
  std::span<const double> knots() const { return knots_; }
  std::span<const HomogeneousPoint> points() const { return points_; }
  double knot_epsilon() const { return epsilon_; }

 private:
  std::int32_t degree_;
  std::span<const double> knots_;
  std::span<const HomogeneousPoint> points_;
  double epsilon_;
};

// The point at t; none when its weight is within 2^-52 of zero or its x or y is not finite.
std::optional<Vector3D> evaluate_nurbs_point(const NurbsCurve& curve, double t);

struct SplineSamples {
  std::vector<Vector3D> points;  // segments + 1 of them
  std::uint64_t segments = 0;
  bool tolerance_met = false;
};

// max(8, 2 × hint) segments (at most 256), doubled until every midpoint lies within the
// tolerance of its chord. Where [t0, t1] holds more than 128 non-empty knot spans, 256 segments
// cannot give each span two, so the spans are sampled one by one (`sample_spline_by_span`), up to
// degree 10: higher degrees cost too much to evaluate at every span. None when an evaluation
// fails.
std::optional<SplineSamples> sample_spline_adaptive(const NurbsCurve& curve, double t0, double t1, double tolerance,
                                                    std::uint64_t count_hint);

// Every non-empty knot span within [t0, t1] on its own: 2 segments, doubled until its midpoints
// lie within the tolerance, so every knot between t0 and t1 is a sample. A cubic's span doubles
// up to 16 segments (fewer at higher degrees); the whole takes at most 256 segments or 16 a span,
// whichever is more, and what the spans that meet the tolerance leave goes to those that do not,
// the worst first. None when an evaluation fails.
std::optional<SplineSamples> sample_spline_by_span(const NurbsCurve& curve, double t0, double t1, double tolerance);

EntityConversion convert_spline(const quillmar::Spline& spline, const ConvertOptions& options,
                                const InsertContext& context);

}  // namespace tolvane
