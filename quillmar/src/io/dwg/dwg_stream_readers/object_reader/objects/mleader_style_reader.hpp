#pragma once
// Reader of MLEADERSTYLE objects (class "MLEADERSTYLE", code 123).

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/mleader_style.hpp"

namespace quillmar {

// The fields in record order: from R2010 a leading version BS (dropped) and three trailing
// attachment directions, from R2013 a final flag. Stored codes outside their ranges take their
// defaults; the orders, the connection type and the attachment direction become 0 or 1; handles
// of 0 become absent; the line weight comes from the low 16 bits of its BL.
MLeaderStyle read_mleader_style(RecordStreams& streams, StreamReaderKind kind, DwgVersion version);

}  // namespace quillmar
