#pragma once
// Circular curves as sample points: CIRCLE and ARC entities and the bulged segments of
// polylines, all under one chord-tolerance rule with at most 256 segments per arc.

#include <string>
#include <vector>

#include "converter_records.hpp"
#include "entities/arc.hpp"
#include "entities/circle.hpp"

namespace tolvane {

inline constexpr std::uint64_t kMaxArcSegments = 256;

// The n + 1 samples of the arc from `start` through the signed `sweep` (counter-clockwise when
// positive); appends the cap warning when the tolerance would need more than 256 segments.
std::vector<Vector2D> tessellate_arc(std::vector<std::string>& warnings, double cx, double cy, double r,
                                     double start, double sweep, double tolerance);

// The counter-clockwise sweep from start to end angle in (0, 2 pi]; the caller has rejected
// |end - start| <= 1e-12.
double arc_sweep(double start_angle, double end_angle);

// The points strictly between (x0, y0) and (x1, y1) on the arc of the bulge, in order.
std::vector<Vector2D> bulge_to_arc(std::vector<std::string>& warnings, double x0, double y0, double x1, double y1,
                                   double bulge, double tolerance);

// Lifts object-plane samples into drawing coordinates and finishes the curve.
EntityConversion convert_circle_or_arc(const std::vector<Vector2D>& samples, const Vector3D& normal, bool is_closed,
                                       const ConvertOptions& options, const InsertContext& context, double elevation,
                                       std::vector<std::string> warnings);

EntityConversion convert_circle(const quillmar::Circle& circle, const ConvertOptions& options,
                                const InsertContext& context);
EntityConversion convert_arc(const quillmar::Arc& arc, const ConvertOptions& options, const InsertContext& context);

}  // namespace tolvane
