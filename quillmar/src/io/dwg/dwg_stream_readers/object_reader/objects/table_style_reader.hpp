#pragma once
// Reader of TABLESTYLE objects (code 106) and of the cell styles that R2010+ table styles and
// cell style maps hold. Records before R2010 carry three row styles; from R2010 a cell style for
// the table and a list of further cell styles, of which the table's own is also copied into the
// first row style. Truncated data reads as zeros; nothing fails.

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/cell_style.hpp"
#include "objects/table_style.hpp"

namespace quillmar {

// The most cell styles a table style keeps besides its own, and the most borders of one style.
inline constexpr std::size_t kMaxTableStyleCellStyles = 64;
inline constexpr std::size_t kMaxCellStyleBorders = 6;

// Over the defaults of `TableStyle::make` with an empty name.
TableStyle read_table_style(RecordStreams& streams, StreamReaderKind kind);

// One cell style: with data flags 0 only the type, the flags, the id, the class and the name.
CellStyle read_cell_style(RecordStreams& streams);

// One row style of a record before R2010; R2007 records add the data type, the unit type and the
// format text.
TableRowStyle read_table_style_cell_part(RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
