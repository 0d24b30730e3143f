#pragma once
// The cubic a SPLINE in fit-data form stands for: chord-length parameters, clamped knots, and the
// control points that put the curve through every fit point. At each end the stored tangent
// fixes the direction (as a unit derivative along the chord-length parameter); a zero tangent
// leaves that end without curvature instead.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "converter_records.hpp"

namespace tolvane {

// For m distinct fit points: m + 6 knots and m + 2 control points of degree 3.
struct FitCurve {
  std::vector<double> knots;
  std::vector<Vector3D> control_points;
};

// The fit points must be finite; repeats of the point before are dropped first. The error is
// why the data defines no curve: "fewer than two distinct fit points", "non-finite end tangent",
// "non-finite chord-length parameters" or "singular interpolation system".
std::expected<FitCurve, std::string> interpolate_fit_points(std::span<const Vector3D> fit_points,
                                                            const Vector3D& start_tangent,
                                                            const Vector3D& end_tangent);

}  // namespace tolvane
