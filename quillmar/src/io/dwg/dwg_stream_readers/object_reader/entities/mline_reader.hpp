#pragma once
// The reader of MLINE records (47) and the multiline made from it.

#include <cstdint>
#include <vector>

#include "document/dwg_error.hpp"
#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "entities/mline.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

struct MLineRecord {
  double scale = 0.0;
  std::uint8_t justification = 0;  // as stored: 0 top, 1 zero, 2 bottom
  Vector3D base_point;
  Vector3D normal;
  std::uint16_t flags = 0;  // as stored; value 2 closed
  std::uint8_t line_count = 0;
  std::uint16_t vertex_count = 0;  // as stored
  std::vector<MLineVertex> vertices;  // each with `line_count` elements
  Handle style_handle = 0;
  friend bool operator==(const MLineRecord&, const MLineRecord&) = default;
};

// Fails only on a negative vertex, parameter or area-fill count (a BS of 0x8000 or more), which
// no list can hold. Lists stop at the end of the record's data, so a short record claiming
// 32767 vertices of 255 elements makes no more than its bits can start.
DwgResult<MLineRecord> read_mline(RecordStreams& streams);

// The stored justification is kept when 0 or 2, else 1; the style handle is present when not 0.
MLine build_mline(MLineRecord record, EntityCommon common);

}  // namespace quillmar
