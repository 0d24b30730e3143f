#pragma once
// Reader of VISUALSTYLE objects (class "VISUALSTYLE", code 140).

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/visual_style.hpp"

namespace quillmar {

// Description, type, then the properties in the layout of the version: before R2010 a fixed run
// of bare values around three short and three long settings (24 properties, flags 1); from
// R2010 internal flags and a flag, then each property followed by its BS flags (28 properties,
// 58 from R2013), the settings taken from properties 1 to 4, 8 and 9.
VisualStyle read_visual_style(RecordStreams& streams, StreamReaderKind kind, DwgVersion version);

}  // namespace quillmar
