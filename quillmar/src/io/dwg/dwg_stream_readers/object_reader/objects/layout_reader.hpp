#pragma once
// Reader of LAYOUT objects (type 82, or class "LAYOUT"): a complete plot-settings part followed
// by the layout's own fields.

#include <string>

#include "document/handle_hash.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/plot_settings_reader.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/layout.hpp"

namespace quillmar {

struct LayoutRecord {
  PlotSettingsRecord plot;
  Layout layout;  // the layout's own fields; its plot part stays at the defaults
};

// The plot-settings part, then name, tab order, flags, UCS, limits (four RD), insertion base,
// axes, elevation, ortho view type and extents; from R2004 a viewport count (cut to 100000);
// then the block record, last active viewport, base UCS and named UCS handles and the viewport
// handles.
LayoutRecord read_layout(RecordStreams& streams, StreamReaderKind kind);

// The layout with its plot part as stored (no plot-settings normalising), the flags decoded and
// the plot view named from `view_names` when only its handle is stored.
Layout layout_from_record(LayoutRecord record, const HandleMap<std::string>& view_names);

}  // namespace quillmar
