#pragma once
// The reader of MTEXT records (44) and the `MText` entity made from its values. The same values
// make the multi-line part of R2018 attributes (attribute_readers.hpp).

#include <cstdint>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "entities/mtext.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct MTextData {
  std::string contents;  // formatting codes included
  std::vector<double> column_heights;
  Vector3D insertion_point;
  Vector3D normal;
  Vector3D x_axis_direction;
  double rect_width = 0.0;
  double rect_height = 0.0;  // 0 before R2007
  double text_height = 0.0;
  double extents_height = 0.0;
  double extents_width = 0.0;
  Handle style_handle = 0;
  double line_spacing_factor = 1.0;
  double background_scale_factor = 1.5;
  double column_width = 0.0;
  double column_gutter = 0.0;
  Color background_color = Color::by_layer();
  std::uint32_t background_flags = 0;
  std::uint32_t background_transparency = 0;
  std::int32_t column_count = 0;  // clamped to 0..100000
  std::uint16_t attachment = 0;   // as read
  std::uint16_t drawing_direction = 0;
  std::uint16_t line_spacing_style = 1;
  std::uint16_t column_type = 0;
  std::uint8_t reserved_bit = 0;
  std::uint8_t annotative = 0;
  std::uint8_t column_flow_reversed = 0;
  std::uint8_t column_auto_height = 0;
  friend bool operator==(const MTextData&, const MTextData&) = default;
};

// The rectangle height from R2007, the background from R2004 and the annotation and column part
// in R2018 files (`version` AC1032). R13 and R14 records store no line spacing; they keep style
// 1 (at least) and factor 1.0.
MTextData read_mtext(RecordStreams& streams, StreamReaderKind kind, DwgVersion version);

// The parts shared with the multi-line part of attributes. The background: BL flags, then scale,
// colour and transparency when flag 0x01 is set (or 0x10 in R2018 files).
void read_mtext_background(RecordStreams& streams, DwgVersion version, MTextData& data);
// The R2018 annotation bit and, for non-annotative text, the column part.
void read_mtext_annotation_and_columns(RecordStreams& streams, MTextData& data);

// The entity: rectangle height present when not 0, rotation from the x-axis direction, style
// name by lookup, attachment 1..9 (else 1), drawing direction 3 or 5 (else 1) and line spacing
// style 2 (else 1).
MText build_mtext(MTextData data, EntityCommon common, const NameLookups& lookups);

}  // namespace quillmar
