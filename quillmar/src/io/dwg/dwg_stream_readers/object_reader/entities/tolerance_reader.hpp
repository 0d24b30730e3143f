#pragma once
// The reader of TOLERANCE records (type 46) and the `Tolerance` made from them.

#include <cstdint>
#include <string>

#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "entities/shape_tolerance.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct ToleranceRecord {
  // R13 and R14 only; later records keep these defaults.
  std::uint16_t short_value = 0;
  double height = 0.18;
  double gap = 0.09;
  Vector3D insertion_point;
  Vector3D x_direction;
  Vector3D normal;
  std::string text;
  Handle dimension_style_handle = 0;
  friend bool operator==(const ToleranceRecord&, const ToleranceRecord&) = default;
};

ToleranceRecord read_tolerance(RecordStreams& streams, StreamReaderKind kind);

// The style handle is kept (present, 0 too); the style name stays "Standard", not looked up.
Tolerance build_tolerance(ToleranceRecord record, EntityCommon common);

}  // namespace quillmar
