#pragma once
// Reader of GROUP objects (type 72).

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/group.hpp"

namespace quillmar {

// Description, unnamed and selectable flags (BS values not 0) and the member handles (a BL count,
// cut to 100000). The name is left empty: it is the group's entry in the group dictionary.
Group read_group(RecordStreams& streams);

}  // namespace quillmar
