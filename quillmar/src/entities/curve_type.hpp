#pragma once
#include <cstdint>

namespace quillmar {

// The smoothing curve type of polylines and polygon meshes.
enum class CurveType : std::uint8_t {
  None = 0,
  QuadraticBSpline = 5,
  CubicBSpline = 6,
  Bezier = 8,
};

// The curve type of a code read from a record: only 5, 6 and 8 name a curve; every other value
// (7 included) means none.
constexpr CurveType curve_type_from_code(std::int64_t code) {
  switch (code) {
    case 5: return CurveType::QuadraticBSpline;
    case 6: return CurveType::CubicBSpline;
    case 8: return CurveType::Bezier;
    default: return CurveType::None;
  }
}

}  // namespace quillmar
