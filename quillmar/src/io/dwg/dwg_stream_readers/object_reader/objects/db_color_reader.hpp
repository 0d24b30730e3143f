#pragma once
// Reader of DBCOLOR objects (class "DBCOLOR", code 129): named colours of colour books.

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/db_color.hpp"

namespace quillmar {

// Before R2004 the colour comes from a BS index by the CMC index rule (a negative index -i gives
// Index(min(i, 255)), -32768 included). From R2004 the index is followed by an RGB value (BL),
// name flags (RC) and the colour name (flag 1) and book name (flag 2) that the flags announce.
DbColor read_db_color(RecordStreams& streams);

}  // namespace quillmar
