#pragma once
// Reader of the typed value that table cell contents, custom data items, the cells of R2007
// ACAD_TABLE records and FIELD objects carry: a number, a text, a date, a point or a handle,
// tagged with its data type and, from R2007, with a unit type, a format string and the text it
// displays as. It reads at the streams' current position, keeps no state and never fails.

#include <string>

#include "entities/table_content.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// The largest byte count of a value string.
inline constexpr std::int64_t kMaxTableValueStringBytes = 100000;

// `allow_general`: whether the data type 512 (general) is recognised; without it bit 9 of the
// type is cleared before the value is chosen.
TableDataValue read_table_data_value(RecordStreams& streams, StreamReaderKind kind, bool allow_general);

// The length-prefixed text of a string or general value, always from the main stream: a BL byte
// count (capped at 100000), then the bytes. Before R2007 one trailing NUL byte is dropped and the
// rest decoded with the drawing's code page; from R2007 the last two bytes are dropped and the
// rest is UTF-16.
std::string read_table_value_string(RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
