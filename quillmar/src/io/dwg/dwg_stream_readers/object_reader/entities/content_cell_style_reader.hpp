#pragma once
// Readers of the cell style that a table content carries for the whole table, every column,
// every row and every cell, and of the content format that a cell style and an overriding cell
// content hold. Colours are the R2004+ CMC form (the records exist only from R2007); both
// readers keep no state and never fail.

#include <optional>

#include "entities/table_content.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

ContentFormat read_content_format(RecordStreams& streams);

// Absent when the style's data flags are 0 (only the kind word and the flags are read then).
std::optional<ContentCellStyle> read_content_cell_style(RecordStreams& streams);

// A border's line weight from the low 16 bits of its word: 0xFFFF ByLayer, 0xFFFE ByBlock,
// 0xFFFD Default, any other value that many hundredths of a millimetre.
LineWeight content_line_weight(std::int32_t word);

}  // namespace quillmar
