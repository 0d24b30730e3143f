#pragma once
// The readers of the multileader annotation context (shared with the multileader context-data
// object) and of MULTILEADER class records, and the multileader made from them.

#include <cstdint>
#include <optional>
#include <vector>

#include "document/color.hpp"
#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "entities/mleader_context.hpp"
#include "entities/multileader.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// The values of a MULTILEADER record as read; `build_multileader` normalises the small codes.
struct MultiLeaderRecord {
  std::uint16_t version = 2;  // read from R2010
  MLeaderContext context;
  Handle style_handle = 0;
  std::uint32_t property_override_flags = 0;
  std::uint16_t leader_line_type = 0;
  Color leader_color;
  Handle leader_line_type_handle = 0;
  std::uint32_t leader_line_weight = 0;  // the BL; its low 16 bits are the weight code
  bool landing_enabled = false;
  bool dogleg_enabled = false;
  double landing_distance = 0.0;
  Handle arrow_head_handle = 0;
  double arrow_size = 0.0;
  std::uint16_t content_type = 0;
  Handle text_style_handle = 0;
  std::uint16_t text_left_attachment = 0;
  std::uint16_t text_right_attachment = 0;
  std::uint16_t text_angle_type = 0;
  std::uint16_t text_alignment_type = 0;
  Color text_color;
  bool frame_text = false;
  Handle block_content_handle = 0;
  Color block_color;
  Vector3D block_scale;
  double block_rotation = 0.0;
  std::uint16_t block_connection_type = 0;
  bool annotation_scale_enabled = false;
  std::vector<std::optional<Handle>> arrow_heads;  // R2004 and earlier
  std::vector<MLeaderBlockLabel> block_labels;
  bool text_direction_negative = false;
  std::uint16_t ipe_alignment = 0;
  std::uint16_t justification = 0;
  double scale_factor = 0.0;
  std::uint16_t attachment_direction = 0;     // read from R2010
  std::uint16_t text_top_attachment = 9;      // read from R2010
  std::uint16_t text_bottom_attachment = 9;   // read from R2010
  bool extend_to_text = false;                // read from R2013
  friend bool operator==(const MultiLeaderRecord&, const MultiLeaderRecord&) = default;
};

// The annotation context at the main position. Never fails. `object_context` is true only for
// the context-data object: its roots may then be counted by flag bits. Parts the record leaves
// out keep the defaults of a context read from a file, which differ from a new multileader's:
// no text normal, ByLayer text and background colours, no word break. Every list stops at 100000
// and at the end of the record's data.
MLeaderContext read_mleader_context(RecordStreams& streams, StreamReaderKind kind, bool object_context);

// Before R2010 the lines of the context take the entity's leader style. Never fails.
MultiLeaderRecord read_multileader(RecordStreams& streams, StreamReaderKind kind, DwgVersion version);

MultiLeader build_multileader(MultiLeaderRecord record, EntityCommon common);

}  // namespace quillmar
