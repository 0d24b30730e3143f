#pragma once
// The FIELD object: evaluator, field code, child fields, referenced objects, evaluation state and
// value. Never fails; counts are cut to 20000 and to what the record holds.

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/field.hpp"

namespace quillmar {

Field read_field(RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
