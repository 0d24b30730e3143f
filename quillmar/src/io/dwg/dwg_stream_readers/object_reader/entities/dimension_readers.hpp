#pragma once
// Readers of the nine dimension records: ordinate, linear, aligned, angular 3-point, angular
// 2-line, radius and diameter (types 20 to 26), LARGE_RADIAL_DIMENSION (class code 0xFFED) and
// ARC_DIMENSION (0xFFEE). Each opens with the same common part, then stores its kind's own points.

#include <cstdint>
#include <optional>
#include <string>

#include "document/handle.hpp"
#include "entities/dimension.hpp"
#include "entities/entity_common.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// The common part of every dimension record. Values a version does not store keep the defaults
// below.
struct DimensionData {
  std::uint8_t version = 0;  // R2010 and later
  Vector3D normal;
  Vector2D text_midpoint;
  double elevation = 0.0;  // the z of the text midpoint
  std::uint8_t flags = 0;
  std::string user_text;
  double text_rotation = 0.0;
  double horizontal_direction = 0.0;
  Vector3D insertion_scale;
  double insertion_rotation = 0.0;
  // R2000 and later.
  std::uint16_t attachment = 0;
  std::uint16_t line_spacing_style = 1;
  double line_spacing_factor = 1.0;
  double actual_measurement = 0.0;
  // R2007 and later.
  bool reserved_bit = false;
  bool flip_arrow_1 = false;
  bool flip_arrow_2 = false;
  // Where the dimension's block goes (the block's "12" point).
  Vector2D clone_insertion_point;
  Handle dimension_style_handle = 0;
  Handle block_handle = 0;
  friend bool operator==(const DimensionData&, const DimensionData&) = default;
};

DimensionData read_dimension_data(RecordStreams& streams, StreamReaderKind kind);

// A whole dimension record: the common part and the kind's own fields.
struct DimensionRecord {
  DimensionData data;
  DimensionKindData kind;
};

// The common part, then the fields of the kind the type code names, in the record's order; none
// for a type code that is no dimension.
std::optional<DimensionRecord> read_dimension(RecordStreams& streams, StreamReaderKind kind, std::uint16_t type_code);

// Copies the common part into the dimension: the style and block names by lookup ("Standard" and
// "*U" with the decimal handle when the handle names none), an attachment outside 1 to 9 as 5, the
// measurement as stored (0 before R2000).
void finish_dimension(Dimension& dimension, const DimensionData& data, const NameLookups& names);

// The entity of the record: the kind, the record's common entity data, `finish_dimension`, and
// point 10 as the definition point of the aligned, linear, radius and diameter kinds.
Dimension build_dimension(DimensionRecord record, EntityCommon common, const NameLookups& names);

}  // namespace quillmar
