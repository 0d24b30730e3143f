#pragma once
// Reader of FIELDLIST objects (class "FIELDLIST", code 139).

#include <cstddef>

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/field_list.hpp"

namespace quillmar {

// Field handles of a list are cut to this many.
inline constexpr std::size_t kMaxFieldListHandles = 20000;

// BL count, B list flag, then the field handles.
FieldList read_field_list(RecordStreams& streams);

}  // namespace quillmar
