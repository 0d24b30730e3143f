#pragma once
// The last step of every curve: LineString or Polygon, closing, ring orientation and the curve
// properties "is_closed" and "approximated".

#include <cstdint>
#include <string>
#include <vector>

#include "converter_records.hpp"

namespace tolvane {

EntityConversion finish_curve_geometry(std::vector<Vector2D> points, bool is_closed, bool approximated,
                                       bool polygonize_closed, const InsertContext& context,
                                       std::vector<std::string> warnings);

// The number of distinct positions under exact equality of both coordinates (-0.0 equals 0.0);
// a position holding a NaN equals nothing and counts every time.
std::uint64_t count_distinct_xy_points(const std::vector<Vector2D>& points);

}  // namespace tolvane
