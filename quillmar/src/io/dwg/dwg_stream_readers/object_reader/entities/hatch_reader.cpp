/*
 * Reads the type-specific part of a HATCH or MPOLYGON record into a `HatchRecord`, then turns that
 * record into a `Hatch`. `read_hatch` reads fields in order: the MPOLYGON version, the gradient
 * (AC18 and later), plane and pattern name, boundary paths, style, pattern, and then the MPOLYGON
 * or HATCH tail. Every list count is clamped, then trimmed by `list_length` to the items that can
 * start in the data, and `finish_list` jumps to the end when the list was cut. `build_hatch`
 * normalizes the values and afterwards reads each path's boundary handles from the same streams,
 * in path order.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/hatch_reader.hpp"

#include <algorithm>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {
namespace {

// The fewest bits each listed item can take, so that a count claimed by a few bytes makes no
// more items than the data can start (a BD, BS or BL takes at least two bits, an RC eight, an
// RD 64).
constexpr std::uint64_t kMinBdBits = 2;
// Two raw doubles of 64 bits each.
constexpr std::uint64_t kMinRdPairBits = 128;
// 2 + 2 + 2 + 8 = 14 bits.
constexpr std::uint64_t kMinGradientColorBits = kMinBdBits + 2 + 2 + 8;  // BD, then CMC: BS, BL, RC
// 3 × 2 = 6 bits.
constexpr std::uint64_t kMinPathBits = 3 * 2;                             // flags, a count, the object count
constexpr std::uint64_t kMinEdgeBits = 8;                                 // the type byte
// 5 × 2 + 2 = 12 bits.
constexpr std::uint64_t kMinPatternLineBits = 5 * kMinBdBits + 2;         // five BD and the dash count

// How many of `count` items to read: at most those that can start inside the data. When the
// list is cut, `finish_list` moves the reader to the end afterwards so that what follows reads
// as zeros.
struct ListLength {
  // The clamped count as read from the record.
  std::size_t count;
  // The number of items to read; never more than `count`.
  std::size_t kept;
};

ListLength list_length(const BitReader& in, std::size_t count, std::uint64_t min_bits) {
  return {count, items_in_data(in, count, min_bits)};
}

// Only a cut list moves the reader, so an uncut list leaves the position right after its last
// item.
void finish_list(BitReader& in, const ListLength& length) {
  if (length.kept < length.count) skip_to_end(in);
}

// A BS taken as signed: no items for a value of 0 or less (0xFFFF is -1).
std::size_t signed_short_count(BitReader& in) {
  // Examples: 0xFFFF becomes −1 and so no items; 0x7FFF gives the largest count, 32767.
  const auto n = static_cast<std::int16_t>(in.read_bit_short());
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

HatchSplineEdge read_spline_edge(BitReader& in, StreamReaderKind kind) {
  HatchSplineEdge e;
  e.degree = in.read_bit_long();
  e.rational = in.read_bit();
  e.periodic = in.read_bit();
  // Both counts are read before either list, because the knots and then the control points follow
  // them.
  const std::size_t knot_count = clamp_entity_count(in.read_bit_long());
  const std::size_t control_count = clamp_entity_count(in.read_bit_long());
  const ListLength knots = list_length(in, knot_count, kMinBdBits);
  e.knots.reserve(knots.kept);
  for (std::size_t i = 0; i < knots.kept; ++i) e.knots.push_back(in.read_bit_double());
  finish_list(in, knots);
  // A rational spline adds a BD weight to each control point, so each point needs at least 128 + 2
  // = 130 bits.
  const ListLength controls = list_length(in, control_count, kMinRdPairBits + (e.rational ? kMinBdBits : 0));
  e.control_points.reserve(controls.kept);
  for (std::size_t i = 0; i < controls.kept; ++i) {
    HatchSplineControlPoint& p = e.control_points.emplace_back();
    p.x = in.read_raw_double();
    p.y = in.read_raw_double();
    // Control points of a non-rational spline get weight 1.0.
    p.weight = e.rational ? in.read_bit_double() : 1.0;
  }
  finish_list(in, controls);
  // Fit points and tangents exist only for AC24 and later.
  if (kind >= StreamReaderKind::AC24) {
    const std::size_t fit_count = clamp_entity_count(in.read_bit_long());
    // The two tangents are read only when there is at least one fit point.
    if (fit_count > 0) {
      const ListLength fits = list_length(in, fit_count, kMinRdPairBits);
      e.fit_points.reserve(fits.kept);
      for (std::size_t i = 0; i < fits.kept; ++i) e.fit_points.push_back(in.read_2rd());
      finish_list(in, fits);
      e.start_tangent = in.read_2rd();
      e.end_tangent = in.read_2rd();
    }
  }
  return e;
}

void read_edges(BitReader& in, StreamReaderKind kind, HatchPathRecord& path) {
  const ListLength edges = list_length(in, clamp_entity_count(in.read_bit_long()), kMinEdgeBits);
  path.edges.reserve(edges.kept);
  for (std::size_t i = 0; i < edges.kept; ++i) {
    // Type 1 is a line, 2 a circular arc, 3 an elliptic arc and 4 a spline. Any other byte reads
    // nothing more and adds no edge, so `path.edges` can end up shorter than `edges.kept`.
    switch (in.read_raw_char()) {
      case 1: {
        const Vector2D start = in.read_2rd();
        // The start point is read before the end point, which keeps the two 2RD reads in stream
        // order.
        path.edges.emplace_back(HatchLineEdge{start, in.read_2rd()});
        break;
      }
      case 2: {
        HatchCircularArcEdge e;
        e.center = in.read_2rd();
        e.radius = in.read_bit_double();
        e.start_angle = in.read_bit_double();
        e.end_angle = in.read_bit_double();
        e.counter_clockwise = in.read_bit();
        path.edges.emplace_back(e);
        break;
      }
      case 3: {
        HatchEllipticArcEdge e;
        e.center = in.read_2rd();
        e.major_axis = in.read_2rd();
        e.minor_ratio = in.read_bit_double();
        e.start_angle = in.read_bit_double();
        e.end_angle = in.read_bit_double();
        e.counter_clockwise = in.read_bit();
        path.edges.emplace_back(e);
        break;
      }
      case 4: path.edges.emplace_back(read_spline_edge(in, kind)); break;
      default: break;  // the type byte alone
    }
  }
  finish_list(in, edges);
}

void read_polyline(BitReader& in, HatchPathRecord& path) {
  // This bit decides both whether each vertex carries a bulge and the minimum size per vertex.
  const bool has_bulges = in.read_bit();
  path.closed = in.read_bit();
  const ListLength vertices =
      list_length(in, clamp_entity_count(in.read_bit_long()), kMinRdPairBits + (has_bulges ? kMinBdBits : 0));
  path.polyline_vertices.reserve(vertices.kept);
  for (std::size_t i = 0; i < vertices.kept; ++i) {
    HatchPolylineVertex& v = path.polyline_vertices.emplace_back();
    v.point.x = in.read_raw_double();
    v.point.y = in.read_raw_double();
    // Without bulges, every vertex has a bulge of 0.0.
    v.bulge = has_bulges ? in.read_bit_double() : 0.0;
  }
  finish_list(in, vertices);
}

void read_pattern(BitReader& in, HatchRecord& r) {
  r.pattern_angle = in.read_bit_double();
  r.pattern_scale = in.read_bit_double();
  r.pattern_double = in.read_bit();
  const ListLength lines = list_length(in, signed_short_count(in), kMinPatternLineBits);
  r.pattern_lines.reserve(lines.kept);
  for (std::size_t i = 0; i < lines.kept; ++i) {
    HatchPatternLine& line = r.pattern_lines.emplace_back();
    line.angle = in.read_bit_double();
    line.base_point.x = in.read_bit_double();
    line.base_point.y = in.read_bit_double();
    line.offset.x = in.read_bit_double();
    line.offset.y = in.read_bit_double();
    // Each pattern line has its own signed dash count, cut separately from the line count.
    const ListLength dashes = list_length(in, signed_short_count(in), kMinBdBits);
    line.dashes.reserve(dashes.kept);
    for (std::size_t d = 0; d < dashes.kept; ++d) line.dashes.push_back(in.read_bit_double());
    finish_list(in, dashes);
  }
  finish_list(in, lines);
}

}  // namespace

HatchRecord read_hatch(RecordStreams& streams, StreamReaderKind kind, bool is_mpolygon) {
  BitReader& in = streams.main;
  HatchRecord r;
  r.is_mpolygon = is_mpolygon;
  // Only MPOLYGON records carry this short, and it comes before the gradient part.
  if (is_mpolygon) r.mpolygon_version = in.read_bit_short();
  // The gradient part exists only for AC18 and later; older records keep the defaults.
  if (kind >= StreamReaderKind::AC18) {
    r.is_gradient = in.read_bit_long() != 0;
    r.gradient_reserved = static_cast<std::uint32_t>(in.read_bit_long());
    r.gradient_angle = in.read_bit_double();
    r.gradient_shift = in.read_bit_double();
    r.single_color_gradient = in.read_bit_long() != 0;
    r.gradient_tint = in.read_bit_double();
    const ListLength colors = list_length(in, clamp_entity_count(in.read_bit_long()), kMinGradientColorBits);
    r.gradient_colors.reserve(colors.kept);
    for (std::size_t i = 0; i < colors.kept; ++i) {
      const double value = in.read_bit_double();
      // The value is read in its own statement, before the color, which fixes the order of the two
      // reads.
      r.gradient_colors.push_back({value, read_cmc(streams)});
    }
    finish_list(in, colors);
    r.gradient_name = streams.read_text();
  }
  r.elevation = in.read_bit_double();
  r.normal.x = in.read_bit_double();
  r.normal.y = in.read_bit_double();
  r.normal.z = in.read_bit_double();
  r.pattern_name = streams.read_text();
  r.solid_fill = in.read_bit();
  r.associative = in.read_bit();

  // This becomes true if any path has flag value 4, and it decides whether the HATCH tail holds a
  // pixel size.
  bool derived = false;
  const ListLength paths = list_length(in, clamp_entity_count(in.read_bit_long()), kMinPathBits);
  r.paths.reserve(paths.kept);
  for (std::size_t i = 0; i < paths.kept; ++i) {
    HatchPathRecord& path = r.paths.emplace_back();
    path.flags = static_cast<std::uint32_t>(in.read_bit_long());
    derived = derived || (path.flags & 4) != 0;
    // The polyline flag chooses between the vertex layout and the edge layout for this path.
    if ((path.flags & kHatchPolylinePath) == 0) {
      read_edges(in, kind, path);
    } else {
      read_polyline(in, path);
    }
    // Only the count is stored here; the handles themselves are read later, in `build_hatch`.
    path.boundary_object_count = static_cast<std::uint32_t>(clamp_entity_count(in.read_bit_long()));
  }
  finish_list(in, paths);

  r.style = in.read_bit_short();
  r.pattern_type = in.read_bit_short();
  // A solid fill has no pattern part, so the pattern fields keep their defaults (angle 0, scale
  // 1).
  if (!r.solid_fill) read_pattern(in, r);

  // An MPOLYGON ends here, so it never gets a pixel size or seed points.
  if (is_mpolygon) {
    r.fill_color = read_cmc(streams);
    r.x_direction = in.read_2rd();
    r.degenerate_path_count = static_cast<std::uint32_t>(in.read_bit_long());
    return r;
  }
  if (derived) r.pixel_size = in.read_bit_double();
  const ListLength seeds = list_length(in, clamp_entity_count(in.read_bit_long()), kMinRdPairBits);
  r.seed_points.reserve(seeds.kept);
  for (std::size_t i = 0; i < seeds.kept; ++i) r.seed_points.push_back(in.read_2rd());
  finish_list(in, seeds);
  return r;
}

std::vector<HatchPatternLine> collect_hatch_pattern_lines(std::vector<HatchPatternLine> lines) { return lines; }

std::vector<std::int32_t> collect_hatch_boundary_counts(const std::vector<HatchPathRecord>& paths) {
  std::vector<std::int32_t> counts;
  counts.reserve(paths.size());
  // The cast cannot overflow, since each count was clamped to 100000.
  for (const HatchPathRecord& p : paths) counts.push_back(static_cast<std::int32_t>(p.boundary_object_count));
  return counts;
}

std::vector<HatchBoundaryPath> build_hatch_paths(std::vector<HatchPathRecord> paths) {
  std::vector<HatchBoundaryPath> out;
  out.reserve(paths.size());
  for (HatchPathRecord& p : paths) {
    HatchBoundaryPath& path = out.emplace_back();
    path.flags = p.flags;
    // A polyline path with no vertices gets no polyline edge and stays empty unless it has edges.
    if (!p.polyline_vertices.empty()) {
      path.edges.reserve(1 + p.edges.size());
      path.edges.emplace_back(HatchPolylineEdge{std::move(p.polyline_vertices), p.closed});
      path.flags |= kHatchPolylinePath;
    }
    for (HatchEdge& edge : p.edges) path.edges.push_back(std::move(edge));
  }
  return out;
}

Hatch build_hatch(HatchRecord r, EntityCommon common, RecordStreams& streams) {
  Hatch h = with_common(Hatch{}, std::move(common));
  h.is_mpolygon = r.is_mpolygon;
  h.elevation = r.elevation;
  h.normal = r.normal;
  h.pattern.name = std::move(r.pattern_name);
  h.pattern.lines = collect_hatch_pattern_lines(std::move(r.pattern_lines));
  h.solid_fill = r.solid_fill;
  // Types 0 and 2 are kept and every other value becomes 1; for example, 5 becomes 1.
  h.pattern_type = r.pattern_type == 0 || r.pattern_type == 2 ? static_cast<std::uint8_t>(r.pattern_type) : 1;
  h.associative = r.associative;
  h.pattern_double = r.pattern_double;
  // Styles 1 and 2 are kept and every other value becomes 0.
  h.style = r.style == 1 || r.style == 2 ? static_cast<std::uint8_t>(r.style) : 0;
  h.pattern_angle = r.pattern_angle;
  h.pattern_scale = r.pattern_scale;
  h.pixel_size = r.pixel_size;
  // The counts are taken before `r.paths` is moved into `build_hatch_paths`, because reading them
  // after the move would read a moved-from vector.
  const std::vector<std::int32_t> counts = collect_hatch_boundary_counts(r.paths);
  h.boundary_paths = build_hatch_paths(std::move(r.paths));
  h.seed_points = std::move(r.seed_points);
  h.fill_color = r.fill_color;
  h.x_direction = r.x_direction;
  h.mpolygon_count = static_cast<std::int32_t>(r.degenerate_path_count);
  h.gradient_enabled = r.is_gradient;
  h.gradient_single_color = r.single_color_gradient;
  h.gradient_reserved = static_cast<std::int32_t>(r.gradient_reserved);
  h.gradient_angle = r.gradient_angle;
  h.gradient_shift = r.gradient_shift;
  h.gradient_tint = r.gradient_tint;
  h.gradient_colors = std::move(r.gradient_colors);
  h.gradient_name = std::move(r.gradient_name);

  // Both sizes come from the same paths; the minimum keeps the indexing inside both vectors.
  const std::size_t n = std::min(counts.size(), h.boundary_paths.size());
  for (std::size_t i = 0; i < n; ++i) {
    // A path with a count below 1 reads no handles from the stream.
    if (counts[i] < 1) continue;
    std::vector<Handle>& kept = h.boundary_paths[i].boundary_handles;
    for (const Handle handle : read_handles(streams, static_cast<std::size_t>(counts[i]))) {
      // Zero handles are still read, which keeps the stream position right, but they are not kept.
      if (handle != 0) kept.push_back(handle);
    }
  }
  return h;
}

}  // namespace quillmar
