#pragma once
// Reader of the table content record: the whole body of a TABLECONTENT object and, from R2010,
// the table embedded in every ACAD_TABLE record. It reads the name, the description, the columns,
// the rows with their cells, the field handles, the table's cell style, the merged cell ranges and
// the table style handle, keeps no state and never fails. The stream generation it is given goes
// unchanged to every data value.

#include "entities/table_content.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

TableContent read_table_content(RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
