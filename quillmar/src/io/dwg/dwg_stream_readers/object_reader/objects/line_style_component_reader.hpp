#pragma once
// Line-style definitions ("LSDEFINITION") and components. Numbers from the main stream, texts
// from the text stream, handles from the handle stream; counts cut to 100000 and to what the
// record holds.

#include <optional>
#include <string_view>

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/line_style_component.hpp"

namespace quillmar {

// The definition or component, or none for a component type other than 1, 2, 3, 4 and 6 (the
// record is then dropped). The definition's name is compared ignoring ASCII case.
std::optional<LineStyleComponentData> read_line_style_component(RecordStreams& streams, std::string_view dxf_name);

LineStyleItems read_line_style_items(RecordStreams& streams);

}  // namespace quillmar
