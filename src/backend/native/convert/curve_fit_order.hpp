#pragma once
// The vertex order of a curve-fit 2D polyline: frame vertices with the fitted vertices that
// curve fitting put between them, so that the bulged arcs join without kinks.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace tolvane {

struct CurveFitVertex {
  double x = 0.0;
  double y = 0.0;
  double bulge = 0.0;
  bool fitted = false;  // inserted by curve fitting (vertex flag bit value 1)
};

// Fitted vertices times frame segments that a reorder may weigh (a few tenths of a second).
inline constexpr std::size_t kMaxCurveFitPairs = 4'000'000;

// The vertex indices in walking order, or the reason the polyline is skipped.
std::variant<std::vector<std::size_t>, std::string> order_curve_fit_vertices(
    const std::vector<CurveFitVertex>& vertices, bool is_closed);

}  // namespace tolvane
