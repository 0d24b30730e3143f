/*
 * Converts the polyline entity kinds into EntityConversion results. Plain and 3D POLYLINE hand
 * their vertex locations to convert_polyline_vertices, which maps each one through the insert
 * context into drawing coordinates. LWPOLYLINE and 2D POLYLINE go through convert_bulged_polyline,
 * which replaces bulged segments with arc samples in the object plane and then lifts the walk with
 * the extrusion normal and elevation. Both paths end in finish_curve_geometry, which closes the
 * walk and picks a line string or polygon. The 2D kind may first reorder curve-fit vertices, and
 * it tags successful results.
 */
#include "polylines.hpp"

#include <cmath>
#include <variant>

#include "arcs.hpp"
#include "conversion_support.hpp"
#include "curve_fit_order.hpp"
#include "curves.hpp"
#include "geometry/ocs.hpp"
#include "style.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

// Skip reasons; the tests match the rendered "skipped: ..." text, so changing a wording changes
// test expectations.
constexpr const char* kTooFewVertices = "polyline has fewer than two vertices";
constexpr const char* kSplineFitNotEvaluated = "spline-fit polyline smoothing is not evaluated yet";
constexpr const char* kMeshesNotConverted = "polygon/polyface meshes are not converted by the native backend yet";

// DXF polyline flag values.
constexpr int kClosed = 1;
constexpr int kCurveFit = 2;
constexpr int kSplineFit = 4;
constexpr int kPolygonMesh = 16;
constexpr int kPolyfaceMesh = 64;

}  // namespace

// The vertex count is checked before finiteness, so a single NaN vertex is skipped, not failed.
// Any non-finite input point, or a point the insert context cannot map, fails the whole entity.
// Each mapped z is tracked and dropped from the 2D output, and warn_z_dropped receives the largest
// one. No arcs are involved, so the result is never marked approximated.
EntityConversion convert_polyline_vertices(const std::vector<Vector3D>& positions, bool is_closed,
                                           bool polygonize_closed, const InsertContext& context) {
  if (positions.size() < 2) return Skipped{kTooFewVertices};
  std::vector<Vector2D> points;
  points.reserve(positions.size());
  ZTracker z;
  for (const Vector3D& p : positions) {
    if (!is_finite(p)) return Failed{kNonFiniteCoordinates};
    const auto w = map_to_drawing(context, p);
    if (!w) return Failed{kNonFiniteCoordinates};
    points.push_back({w->x, w->y});
    z.take(w->z);
  }
  std::vector<std::string> warnings;
  warn_z_dropped(warnings, z.largest);
  return finish_curve_geometry(std::move(points), is_closed, false, polygonize_closed, context, std::move(warnings));
}

// Checks run in this order: normal, vertex count, each x/y/bulge, elevation. A one-vertex walk
// with a zero normal therefore fails instead of being skipped.
EntityConversion convert_bulged_polyline(const std::vector<BulgedVertex>& vertices, bool is_closed,
                                         const Vector3D& normal, const ConvertOptions& options, double elevation,
                                         const InsertContext& context) {
  if (!is_usable_normal(normal)) return Failed{kBadExtrusionNormal};
  if (vertices.size() < 2) return Skipped{kTooFewVertices};
  for (const BulgedVertex& v : vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.bulge)) return Failed{kNonFiniteCoordinates};
  }
  if (!std::isfinite(elevation)) return Failed{kNonFiniteCoordinates};

  // The walk in the object plane, bulged segments replaced by their arc samples.
  std::vector<std::string> warnings;
  std::vector<Vector2D> plane;
  plane.reserve(vertices.size());
  bool approximated = false;
  const std::size_t count = vertices.size();
  // A closed walk has one segment per vertex, with the last one wrapping back to vertex 0; an open
  // walk has count-1 segments, so its last bulge is never read. For example, three closed vertices
  // give the segments 0→1, 1→2 and 2→0.
  const std::size_t segments = is_closed ? count : count - 1;
  for (std::size_t k = 0; k < segments; ++k) {
    const BulgedVertex& a = vertices[k];
    // Each segment adds its start vertex and then the interior arc samples; its end point arrives
    // as the next segment's start.
    plane.push_back({a.x, a.y});
    if (a.bulge != 0.0) {
      // The modulo makes the closing segment of a closed walk end at vertex 0.
      const BulgedVertex& b = vertices[(k + 1) % count];
      std::vector<Vector2D> arc = bulge_to_arc(warnings, a.x, a.y, b.x, b.y, a.bulge, options.curve_tolerance);
      // An empty sample list, as for a bulge between coincident vertices, leaves the walk
      // unmarked. Only walks that really gained arc points get the tolerance note and the
      // approximated flag.
      if (!arc.empty()) approximated = true;
      plane.insert(plane.end(), arc.begin(), arc.end());
    }
  }
  // The loop stops before the last vertex of an open walk, so that vertex is added here; a closed
  // walk is closed by finish_curve_geometry.
  if (!is_closed) plane.push_back({vertices.back().x, vertices.back().y});

  ZTracker z;
  // Moves the plane points into drawing coordinates using the normal, the elevation and the insert
  // context, recording z in the tracker; nullopt means some coordinate became non-finite.
  std::optional<std::vector<Vector2D>> points = lift_to_drawing(plane, normal, elevation, context, z);
  if (!points) return Failed{kNonFiniteCoordinates};
  warn_z_dropped(warnings, z.largest);
  if (approximated) warnings.push_back(chord_tolerance_note(options.curve_tolerance));
  return finish_curve_geometry(std::move(*points), is_closed, approximated, options.polygonize_closed, context,
                               std::move(warnings));
}

EntityConversion convert_plain_polyline(const quillmar::Polyline& polyline, const ConvertOptions& options,
                                        const InsertContext& context) {
  // For plain POLYLINE, curve-fit is skipped just like spline-fit. The flag tests come before the
  // vertex count, so a flagged one-vertex polyline reports the flag reason.
  if (polyline.flags & (kCurveFit | kSplineFit)) return Skipped{kSplineFitNotEvaluated};
  if (polyline.flags & (kPolygonMesh | kPolyfaceMesh)) return Skipped{kMeshesNotConverted};
  std::vector<Vector3D> positions;
  positions.reserve(polyline.vertices.size());
  for (const auto& v : polyline.vertices) positions.push_back(v.location);
  return convert_polyline_vertices(positions, (polyline.flags & kClosed) != 0, options.polygonize_closed, context);
}

EntityConversion convert_polyline_3d(const quillmar::Polyline3D& polyline, const ConvertOptions& options,
                                     const InsertContext& context) {
  // Spline-fit is tested before the mesh kinds, so a polyline marked both reports the spline-fit
  // reason.
  if (polyline.spline_fit) return Skipped{kSplineFitNotEvaluated};
  if (polyline.is_polygon_mesh || polyline.is_polyface_mesh) return Skipped{kMeshesNotConverted};
  std::vector<Vector3D> positions;
  positions.reserve(polyline.vertices.size());
  for (const auto& v : polyline.vertices) positions.push_back(v.location);
  return convert_polyline_vertices(positions, polyline.closed, options.polygonize_closed, context);
}

EntityConversion convert_lw_polyline(const quillmar::LwPolyline& polyline, const ConvertOptions& options,
                                     const InsertContext& context) {
  std::vector<BulgedVertex> vertices;
  vertices.reserve(polyline.vertices.size());
  for (const auto& v : polyline.vertices) vertices.push_back({v.location.x, v.location.y, v.bulge});
  return convert_bulged_polyline(vertices, polyline.closed, polyline.normal, options, polyline.elevation, context);
}

EntityConversion convert_polyline_2d(const quillmar::Polyline2D& polyline, const ConvertOptions& options,
                                     const InsertContext& context) {
  // Only spline-fit skips here; curve-fit (flag 2) is converted below after reordering.
  if (polyline.flags & kSplineFit) return Skipped{kSplineFitNotEvaluated};
  const bool closed = (polyline.flags & kClosed) != 0;
  const bool curve_fit = (polyline.flags & kCurveFit) != 0;
  // A zero elevation often means the record kept it on the vertices instead.
  double elevation = polyline.elevation;
  // Minus zero also compares equal to 0.0, so either zero takes the first vertex's z. An elevation
  // of 0 with a vertex z of 5 lifts the walk to 5, which later produces the z-dropped warning.
  if (elevation == 0.0 && !polyline.vertices.empty()) elevation = polyline.vertices.front().location.z;

  std::vector<BulgedVertex> vertices;
  vertices.reserve(polyline.vertices.size());
  if (curve_fit) {
    std::vector<CurveFitVertex> fit;
    fit.reserve(polyline.vertices.size());
    for (const auto& v : polyline.vertices) {
      // Vertex flag bit 1 marks a fitted vertex, as opposed to a frame vertex.
      fit.push_back({v.location.x, v.location.y, v.bulge, (v.flags & 1) != 0});
    }
    // Returns either a skip reason or an index permutation; the permutation rebuilds the walk in
    // frame order, for example 0 4 1 3 2.
    auto order = order_curve_fit_vertices(fit, closed);
    if (auto* reason = std::get_if<std::string>(&order)) return Skipped{std::move(*reason)};
    for (std::size_t i : std::get<std::vector<std::size_t>>(order)) vertices.push_back({fit[i].x, fit[i].y, fit[i].bulge});
  } else {
    for (const auto& v : polyline.vertices) vertices.push_back({v.location.x, v.location.y, v.bulge});
  }

  EntityConversion result =
      convert_bulged_polyline(vertices, closed, polyline.normal, options, elevation, context);
  // Only a successful conversion gets the curve_fit property and the warning. The fitted count is
  // taken over all stored vertices with bit 1 set, and it is 0 when none are fitted.
  if (curve_fit) {
    if (auto* converted = std::get_if<Converted>(&result)) {
      std::uint64_t fitted = 0;
      for (const auto& v : polyline.vertices) fitted += (v.flags & 1) != 0;
      converted->properties.emplace_back("curve_fit", true);
      converted->warnings.push_back(quillmar::format(
          "curve-fit polyline: {} fitted vertices ordered by biarc tangent continuity", fitted));
    }
  }
  return result;
}

}  // namespace tolvane
