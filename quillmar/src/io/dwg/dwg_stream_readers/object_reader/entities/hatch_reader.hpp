#pragma once
// The reader of HATCH records (78) and MPOLYGON class records, which share one layout, and the
// `Hatch` entity made from them with its boundary-object handles.

#include <cstdint>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "entities/entity_common.hpp"
#include "entities/hatch.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct HatchPathRecord {
  std::uint32_t flags = 0;  // bit 1 (value 2): a polyline path; bit 2 (value 4): derived
  std::vector<HatchEdge> edges;                        // edge paths; never a polyline edge
  std::vector<HatchPolylineVertex> polyline_vertices;  // polyline paths
  bool closed = false;                                 // polyline paths
  // The boundary-object handles the handle stream holds for the path (0 to 100000).
  std::uint32_t boundary_object_count = 0;
  friend bool operator==(const HatchPathRecord&, const HatchPathRecord&) = default;
};

struct HatchRecord {
  std::uint16_t mpolygon_version = 0;  // MPOLYGON only
  // The gradient part (R2004 and later).
  bool is_gradient = false;
  std::uint32_t gradient_reserved = 0;
  double gradient_angle = 0.0;
  double gradient_shift = 0.0;
  bool single_color_gradient = false;
  double gradient_tint = 0.0;
  std::vector<HatchGradientColor> gradient_colors;
  std::string gradient_name;

  double elevation = 0.0;
  Vector3D normal;
  std::string pattern_name;
  bool solid_fill = false;
  bool associative = false;
  std::vector<HatchPathRecord> paths;
  std::uint16_t style = 0;         // as stored
  std::uint16_t pattern_type = 0;  // as stored
  // The pattern (not read for a solid fill).
  double pattern_angle = 0.0;
  double pattern_scale = 1.0;
  bool pattern_double = false;
  std::vector<HatchPatternLine> pattern_lines;
  // The MPOLYGON tail.
  Color fill_color = Color::by_layer();
  Vector2D x_direction{1.0, 0.0};
  std::uint32_t degenerate_path_count = 0;
  // The HATCH tail.
  double pixel_size = 0.0;  // only when a path is derived
  std::vector<Vector2D> seed_points;
  bool is_mpolygon = false;
  friend bool operator==(const HatchRecord&, const HatchRecord&) = default;
};

// The type-specific part of a HATCH or MPOLYGON record; reads no handles. Never fails: every
// list stops at 100000 elements (pattern lines and dashes at 32767) and at the end of the
// record's data.
HatchRecord read_hatch(RecordStreams& streams, StreamReaderKind kind, bool is_mpolygon);

// The record's pattern lines as the entity keeps them: the same values in the same order.
std::vector<HatchPatternLine> collect_hatch_pattern_lines(std::vector<HatchPatternLine> lines);
// Each path's boundary-object count, in path order.
std::vector<std::int32_t> collect_hatch_boundary_counts(const std::vector<HatchPathRecord>& paths);
// One boundary path per record path: a polyline path becomes one polyline edge (flag 2 set), an
// edge path keeps its edges; no boundary handles yet.
std::vector<HatchBoundaryPath> build_hatch_paths(std::vector<HatchPathRecord> paths);

// The entity of a record, with the record's common data; then each path's boundary-object
// handles from the handle stream (zero handles are read and dropped; reading stops once the
// handle stream holds less than a reference).
Hatch build_hatch(HatchRecord record, EntityCommon common, RecordStreams& streams);

}  // namespace quillmar
