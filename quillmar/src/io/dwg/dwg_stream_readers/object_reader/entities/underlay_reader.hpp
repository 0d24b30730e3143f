#pragma once
// The reader of the underlay records PDFUNDERLAY, DWFUNDERLAY and DGNUNDERLAY (class-based
// entities of one layout): the placement of the sheet, its display values, its definition and its
// clip boundary.

#include "entities/image.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

// The underlay of the kind with every value of the record and the default common data: the flags
// byte keeps its low five bits (bit 4 also on its own), a definition handle of 0 sets none, and
// the clip count is clamped to 0..100000 (points that would lie wholly past the end of the record
// are not made).
Underlay read_underlay(RecordStreams& streams, UnderlayKind kind);

}  // namespace quillmar
