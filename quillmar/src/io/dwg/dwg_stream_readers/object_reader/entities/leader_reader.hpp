#pragma once
// The reader of LEADER records (type 45) and the `Leader` made from them. Old records carry a run
// of values that later versions dropped: the end-point projection from R14, the annotation box
// before R2010, the gap, arrowhead size and type and two further values in R13 and R14 only.

#include <array>
#include <cstdint>
#include <vector>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "entities/leader.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct LeaderRecord {
  bool reserved_bit = false;
  std::uint16_t annotation_type = 0;  // as read
  std::uint16_t path_type = 0;
  std::vector<Vector3D> points;
  Vector3D origin;
  Vector3D normal;
  Vector3D x_direction;
  Vector3D block_offset;
  Vector3D end_point_projection;  // R14 and later
  double dimension_gap = 0.0;     // R13 and R14
  // Before R2010.
  bool has_annotation_size = false;
  double annotation_height = 0.0;
  double annotation_width = 0.0;
  bool hookline_direction = false;
  bool arrowhead_on = false;
  // R13 and R14: the arrowhead type, its size, two bits, two 16-bit values and two more bits.
  // Later: one 16-bit value and two bits.
  std::uint16_t arrowhead_type = 0;
  double arrowhead_size = 0.0;
  std::uint16_t short_value_1 = 0;
  std::uint16_t short_value_2 = 0;
  std::array<bool, 4> tail_bits{};  // R2000 and later: the first two stay false
  Handle associated_annotation = 0;
  Handle dimension_style_handle = 0;
  friend bool operator==(const LeaderRecord&, const LeaderRecord&) = default;
};

// A point count larger than the record could hold gives only the points that start inside it.
LeaderRecord read_leader(RecordStreams& streams, StreamReaderKind kind, DwgVersion version);

// The style name by lookup ("Standard" when unknown), the annotation type kept below 4 (else 0),
// the spline flag from path type 1, the annotation box only from records that store it, and bit
// 3 of an R13 or R14 arrowhead type as a flag of its own.
Leader build_leader(LeaderRecord record, EntityCommon common, StreamReaderKind kind, const NameLookups& names);

}  // namespace quillmar
