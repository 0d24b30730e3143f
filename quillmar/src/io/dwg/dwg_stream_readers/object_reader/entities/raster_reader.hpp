#pragma once
// The reader of the two records that place a raster: IMAGE and WIPEOUT (class-based entities)
// share one layout, the placement of the raster, its display values, its clip boundary and the
// handles of the image definition and its reactor.

#include <cstdint>
#include <vector>

#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "entities/image.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct RasterRecord {
  std::uint32_t class_version = 0;
  Vector3D insertion_point;
  Vector3D u_vector;
  Vector3D v_vector;
  Vector2D size;
  std::uint16_t display_flags = 0;  // as stored
  bool clipping = false;
  std::uint8_t brightness = 0;
  std::uint8_t contrast = 0;
  std::uint8_t fade = 0;
  bool clip_mode = false;  // R2010 and later; false before
  std::uint16_t clip_boundary_type = 0;  // as stored
  std::vector<Vector2D> clip_boundary;
  Handle image_def_handle = 0;
  Handle image_def_reactor_handle = 0;
};

// A clip boundary of type 1 is two corners; any other type a BL count (0 to 100000; vertices that
// would lie wholly past the end of the record are not made) and that many points.
RasterRecord read_raster_entity(RecordStreams& streams, StreamReaderKind kind);

// The entities: the display flags keep their low four bits, a clip boundary type other than 1
// becomes 2, the read boundary replaces the constructor's (even when empty), and a handle of 0
// leaves its optional handle empty. A wipeout keeps the clip mode as read, like an image.
Image build_image(RasterRecord record, EntityCommon common);
Wipeout build_wipeout(RasterRecord record, EntityCommon common);

}  // namespace quillmar
