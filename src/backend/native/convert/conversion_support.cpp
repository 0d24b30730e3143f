/*
 * Shared helpers for the per-type conversions: packing a Converted result, lifting object-plane
 * points through an object coordinate basis into drawing coordinates while recording the largest z
 * that the projection drops, and a per-thread cached chord-tolerance note.
 */
#include "conversion_support.hpp"

#include <bit>
#include <cstdint>

#include "geometry/ocs.hpp"
#include "util/format.hpp"

namespace tolvane {

Converted make_converted(FeatureGeometry geometry, std::vector<PropertyEntry> properties,
                         std::vector<std::string> warnings) {
  return Converted{std::move(geometry), std::move(properties), std::move(warnings)};
}

std::optional<std::vector<Vector2D>> lift_to_drawing(const std::vector<Vector2D>& plane, const Vector3D& normal,
                                                     double elevation, const InsertContext& context, ZTracker& z) {
  const quillmar::Matrix3 basis = quillmar::compute_ocs_basis(normal);
  std::vector<Vector2D> points;
  points.reserve(plane.size());
  for (const Vector2D& p : plane) {
    // Each point is placed at `elevation` in the basis and then mapped by the insert transform.
    // The first non-finite result abandons the whole list, so callers get either every point or
    // none, and `z` has then seen only the points before it.
    const auto w = map_to_drawing(context, lift(basis, p.x, p.y, elevation));
    if (!w) return std::nullopt;
    points.push_back({w->x, w->y});
    z.take(w->z);
  }
  return points;
}

std::string chord_tolerance_note(double tolerance) {
  // Every curve of a call carries the same note: made once per thread and tolerance.
  thread_local double cached_tolerance = 0.0;
  thread_local std::string cached;
  // The empty test makes the first call build the note even for a tolerance of 0.0, which equals
  // the starting cached value. Comparing bits lets a repeated NaN tolerance reuse the note, and
  // makes -0.0 and 0.0 build separate notes.
  if (cached.empty() || std::bit_cast<std::uint64_t>(cached_tolerance) != std::bit_cast<std::uint64_t>(tolerance)) {
    cached = quillmar::format("arc segments tessellated with chord tolerance {} drawing units", tolerance);
    cached_tolerance = tolerance;
  }
  // Returns a copy, so each caller owns its string while the cache stays in place for the next
  // curve.
  return cached;
}

}  // namespace tolvane
