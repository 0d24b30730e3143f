/*
 * Converts multilines, multileaders and polyface meshes into multi-part features: element lines,
 * leader lines and face polygons. Each function checks its input points and maps them with
 * map_to_drawing, while a ZTracker keeps the largest dropped z. Parts that collapse to too few
 * distinct XY points are discarded. The result is Failed on any non-finite value, Skipped when no
 * part survives, and otherwise Converted with warnings and count properties.
 */
#include "multipart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "conversion_support.hpp"
#include "curves.hpp"
#include "mtext_conversion.hpp"
#include "solids.hpp"
#include "style.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

using Line = std::vector<Vector2D>;

// Drops every position equal to the one before it; NaN positions equal nothing and stay.
void remove_repeated_positions(Line& line) {
  // The comparison is exact, so positions that differ only by rounding are both kept. std::unique
  // removes only adjacent runs, so a point that is revisited later stays.
  const auto same = [](const Vector2D& a, const Vector2D& b) { return a.x == b.x && a.y == b.y; };
  line.erase(std::unique(line.begin(), line.end(), same), line.end());
}

// Maps a checked point into drawing XY, noting its |z|; none when a mapped value is not finite.
bool append_mapped(Line& line, const Vector3D& p, const InsertContext& context, ZTracker& z) {
  const auto w = map_to_drawing(context, p);
  if (!w) return false;
  line.push_back({w->x, w->y});
  // Records the dropped z so the caller can warn once, using the largest magnitude seen.
  z.take(w->z);
  return true;
}

std::uint64_t count(std::size_t n) { return static_cast<std::uint64_t>(n); }

}  // namespace

EntityConversion convert_mline(const quillmar::MLine& mline, const InsertContext& context) {
  if (!is_usable_normal(mline.normal)) return Failed{kBadExtrusionNormal};
  if (mline.vertices.size() < 2) return Skipped{"multiline has fewer than two vertices"};
  // The element count is the smallest any vertex carries, so every vertex can be indexed for each
  // element. For example, vertices with 3, 2 and 3 elements give two lines.
  std::size_t elements = std::numeric_limits<std::size_t>::max();
  for (const quillmar::MLineVertex& v : mline.vertices) elements = std::min(elements, v.elements.size());
  if (elements == 0) return Skipped{"multiline carries no element offsets; the style's elements are not in the drawing"};
  // Flag bit 2 marks a closed multiline.
  const bool closed = (mline.flags & 2) != 0;

  MultiLineStringGeometry geometry;
  ZTracker z;
  bool breaks = false;
  for (std::size_t e = 0; e < elements; ++e) {
    Line line;
    // The extra slot leaves room for the closing point.
    line.reserve(mline.vertices.size() + 1);
    for (const quillmar::MLineVertex& v : mline.vertices) {
      const std::vector<double>& parameters = v.elements[e].segment_parameters;
      // The first parameter is the element's offset along the miter; more than two mean breaks.
      const double offset = parameters.empty() ? 0.0 : parameters.front();
      if (parameters.size() >= 3) breaks = true;
      if (!std::isfinite(offset) || !is_finite(v.position) || !is_finite(v.miter)) {
        return Failed{kNonFiniteCoordinates};
      }
      // Each element's point sits at its offset along the vertex's miter. For example, position
      // (0,0), miter (0,1) and offset 0.5 give (0,0.5) before mapping.
      if (!append_mapped(line, v.position + offset * v.miter, context, z)) return Failed{kNonFiniteCoordinates};
    }
    // A closed multiline repeats its first mapped point at the end unless it already ends there.
    if (closed && (line.back().x != line.front().x || line.back().y != line.front().y)) line.push_back(line.front());
    // An element that maps to a single XY point is dropped rather than failing the whole
    // multiline.
    if (count_distinct_xy_points(line) >= 2) geometry.lines.push_back(std::move(line));
  }
  if (geometry.lines.empty()) return Skipped{"multiline elements all collapse to a single XY point"};

  std::vector<std::string> warnings;
  warn_z_dropped(warnings, z.largest);
  if (breaks) warnings.emplace_back("multiline element breaks and caps are not evaluated; the elements are drawn whole");
  std::vector<PropertyEntry> properties;
  properties.reserve(3);
  properties.emplace_back("is_closed", closed);
  properties.emplace_back("mline_style", mline.style_name);
  // Counts the surviving lines, which can be fewer than the elements read.
  properties.emplace_back("mline_elements", count(geometry.lines.size()));
  return make_converted(std::move(geometry), std::move(properties), std::move(warnings));
}

EntityConversion convert_multileader(const quillmar::MultiLeader& leader, const InsertContext& context) {
  const quillmar::MLeaderContext& content = leader.context;
  MultiLineStringGeometry geometry;
  ZTracker z;
  for (const quillmar::MLeaderRoot& root : content.roots) {
    if (!is_finite(root.connection_point) || !is_finite(root.direction)) return Failed{kNonFiniteCoordinates};
    // Every line of the root ends at the connection point, then runs along the landing.
    std::vector<Vector3D> tail{root.connection_point};
    // The landing segment is added only when doglegs are on and the distance is finite; a NaN
    // distance just leaves the line ending at the connection point.
    if (leader.dogleg_enabled && std::isfinite(root.landing_distance)) {
      tail.push_back(root.connection_point + root.landing_distance * root.direction);
    }
    for (const quillmar::MLeaderLine& leader_line : root.lines) {
      Line line;
      line.reserve(leader_line.vertices.size() + tail.size());
      // A point fails the whole leader when it is non-finite either before or after mapping.
      const auto take = [&](const Vector3D& p) { return is_finite(p) && append_mapped(line, p, context, z); };
      for (const Vector3D& p : leader_line.vertices) {
        if (!take(p)) return Failed{kNonFiniteCoordinates};
      }
      for (const Vector3D& p : tail) {
        if (!take(p)) return Failed{kNonFiniteCoordinates};
      }
      // Repeated points, such as a last vertex equal to the connection point, are dropped before
      // the distinct-point count.
      remove_repeated_positions(line);
      if (count_distinct_xy_points(line) >= 2) geometry.lines.push_back(std::move(line));
    }
  }
  if (geometry.lines.empty()) return Skipped{"multileader has no leader line with two distinct XY points"};

  std::vector<std::string> warnings;
  warn_z_dropped(warnings, z.largest);
  warnings.emplace_back("multileader converted from its leader lines only; the content block or text is not laid out");
  // Text properties need both the has-text flag and non-empty text, and then both the stripped and
  // the raw forms are written.
  const bool with_text = content.has_text_contents && !content.text.empty();
  std::vector<PropertyEntry> properties;
  properties.reserve(with_text ? 4 : 2);
  properties.emplace_back("is_closed", false);
  properties.emplace_back("leader_lines", count(geometry.lines.size()));
  if (with_text) {
    properties.emplace_back("text", strip_mtext_formatting(content.text));
    properties.emplace_back("text_raw", content.text);
  }
  return make_converted(std::move(geometry), std::move(properties), std::move(warnings));
}

EntityConversion convert_polyface_mesh(const quillmar::PolyfaceMesh& mesh, const InsertContext& context) {
  if (mesh.faces.empty()) return Skipped{"polyface mesh has no face records"};
  // Every vertex is checked up front, including ones no face uses, so a single bad vertex fails
  // the whole mesh.
  for (const quillmar::PolyfaceVertex& v : mesh.vertices) {
    if (!is_finite(v.location)) return Failed{kNonFiniteCoordinates};
  }
  MultiPolygonGeometry geometry;
  ZTracker z;
  std::uint64_t degenerate = 0;
  std::uint64_t out_of_range = 0;
  for (const quillmar::PolyfaceFace& face : mesh.faces) {
    Line corners;
    corners.reserve(4);
    bool in_range = true;
    // Zero indices are skipped, so a face with three non-zero indices yields a triangle's corners.
    for (const std::int16_t index : face.vertex_indices) {
      if (index == 0) continue;  // an empty corner
      // A negative index marks an invisible edge; its magnitude still names the vertex.
      const std::size_t vertex = static_cast<std::size_t>(std::abs(std::int32_t{index})) - 1;
      // A single out-of-range index drops the whole face, and such faces are counted apart from
      // degenerate ones.
      if (vertex >= mesh.vertices.size()) {
        in_range = false;
        break;
      }
      if (!append_mapped(corners, mesh.vertices[vertex].location, context, z)) return Failed{kNonFiniteCoordinates};
    }
    if (!in_range) {
      ++out_of_range;
      continue;
    }
    // The outline rule of SOLID and 3DFACE: a bow tie gives its two triangles, a face seen edge
    // on none.
    std::variant<FeatureGeometry, OutlineFault> outline = face_outline_geometry(std::move(corners));
    FeatureGeometry* polygons = std::get_if<FeatureGeometry>(&outline);
    if (polygons == nullptr) {
      ++degenerate;
    } else if (auto* polygon = std::get_if<PolygonGeometry>(polygons)) {
      geometry.polygons.push_back(std::move(polygon->rings));
    } else {
      // A bow-tie face arrives as a multipolygon whose polygons are appended one by one, so
      // face_count can exceed the number of faces read.
      for (std::vector<Ring>& p : std::get<MultiPolygonGeometry>(*polygons).polygons) {
        geometry.polygons.push_back(std::move(p));
      }
    }
  }
  if (geometry.polygons.empty()) {
    return Skipped{quillmar::format(
        "polyface mesh has no face with three distinct XY corners ({} degenerate, {} out of range)", degenerate,
        out_of_range)};
  }
  std::vector<std::string> warnings;
  warn_z_dropped(warnings, z.largest);
  if (degenerate > 0) {
    warnings.push_back(
        quillmar::format("{} mesh faces collapsed to fewer than three distinct XY corners and were dropped", degenerate));
  }
  if (out_of_range > 0) {
    warnings.push_back(
        quillmar::format("{} mesh faces reference vertices outside the vertex list and were dropped", out_of_range));
  }
  std::vector<PropertyEntry> properties;
  properties.reserve(2);
  properties.emplace_back("is_closed", true);
  properties.emplace_back("face_count", count(geometry.polygons.size()));
  return make_converted(std::move(geometry), std::move(properties), std::move(warnings));
}

}  // namespace tolvane
