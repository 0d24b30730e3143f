#pragma once
// Small pieces every per-type conversion uses: finiteness tests, mapping a point into drawing
// coordinates, and the reason texts shared by several entity kinds.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter_records.hpp"
#include "geometry/matrix.hpp"

namespace tolvane {

inline constexpr const char* kNonFiniteCoordinates = "non-finite coordinates";
inline constexpr const char* kBadExtrusionNormal = "zero or non-finite extrusion normal";

inline constexpr double kDegreesPerRadian = 57.29577951308232;

// Equal ignoring ASCII case only (block and linetype names compare this way).
inline bool equals_ascii_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

inline bool is_finite(const Vector3D& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// An extrusion normal the object coordinate system can be built from.
inline bool is_usable_normal(const Vector3D& n) {
  return is_finite(n) && std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) > 1e-12;
}

// The point in drawing coordinates, or none when a mapped coordinate is not finite.
inline std::optional<Vector3D> map_to_drawing(const InsertContext& context, const Vector3D& p) {
  const Vector3D w = context.transform.apply(p);
  if (!is_finite(w)) return std::nullopt;
  return w;
}

// x·X + y·Y + z·N for the columns of an object basis.
inline Vector3D lift(const quillmar::Matrix3& basis, double x, double y, double z) { return basis.apply({x, y, z}); }

// The largest |z| of the points a conversion projected, NaN values ignored.
struct ZTracker {
  double largest = 0.0;
  void take(double z) {
    const double a = z < 0 ? -z : z;
    if (a > largest) largest = a;
  }
};

// Object-plane points at `elevation` in the coordinate system of `normal` (usable), lifted and
// mapped into drawing coordinates; none when a mapped coordinate is not finite.
std::optional<std::vector<Vector2D>> lift_to_drawing(const std::vector<Vector2D>& plane, const Vector3D& normal,
                                                     double elevation, const InsertContext& context, ZTracker& z);

Converted make_converted(FeatureGeometry geometry, std::vector<PropertyEntry> properties,
                         std::vector<std::string> warnings);

// "arc segments tessellated with chord tolerance {} drawing units".
std::string chord_tolerance_note(double tolerance);

}  // namespace tolvane
