#pragma once
// The reader of VIEWPORT records (34): the window of a layout, its view, snap and grid, its UCS
// and, from R2007, its lighting; the handles (frozen layers, clip boundary, UCS records and the
// R2007 render objects) are read by `build_viewport` after the values.

#include <array>
#include <cstdint>

#include "entities/entity_common.hpp"
#include "entities/viewport.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct ViewportRecord {
  // The values read, in the entity's fields; those the version does not store keep the defaults
  // of a new viewport.
  Viewport values;
  std::int32_t frozen_layer_count = 0;
  std::uint32_t status = 0;      // the status word
  std::uint8_t render_mode = 0;  // as stored
};

// The values of the record; 2D values get z = 0. The grid major, the lighting values (R2007+) and
// the shade-plot mode (R2004+) are read only where the version stores them. An R13/R14 record
// holds the centre, width and height only (its view values are kept in its extended data).
ViewportRecord read_viewport(RecordStreams& streams, StreamReaderKind kind);

// Bit 15 first, then bits 0 to 14; bits 16 and above are dropped.
ViewportStatusFlags split_viewport_status_flags(std::uint32_t status);

// The entity: the status word split, a render mode of 7 or more stored as 0, then the handles
// read from the handle stream: the frozen layers (zero ones left out; no more are read than the
// stream holds), the clip boundary, one dropped handle in R2000 records, the named and base UCS,
// and from R2007 the background, visual style, shade plot and sun; a handle of 0 sets nothing.
// An R13/R14 viewport keeps the defaults of a new one beyond its centre and size, and reads no
// handle (its one handle names its viewport entity header, which the entity does not keep).
Viewport build_viewport(ViewportRecord record, EntityCommon common, RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
