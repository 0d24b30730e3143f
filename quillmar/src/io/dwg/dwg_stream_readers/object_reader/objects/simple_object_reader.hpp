#pragma once
// The small class-based objects of `SimpleObjectData`, chosen by the class DXF name compared
// upper-cased: index objects, ID buffers, break data, cell-style maps, table geometry, layer
// indexes, data-storage records and schemas, long transactions and partial viewing filters.

#include <optional>
#include <string_view>

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/simple_object.hpp"

namespace quillmar {

// The payload, or none (streams untouched) for a name of another class.
std::optional<SimpleObjectData> read_simple_object(RecordStreams& streams, std::string_view dxf_name);

}  // namespace quillmar
