#pragma once
// Pieces every table-record reader shares.
//
// A reader gets the record's streams standing after the common object data. Texts come from
// the string stream when the record has one, handles from the handle stream, everything else
// from the data stream; reads past the end of a record give zeros.

#include <cstdint>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_document_builder/line_weight_code.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

// The xref flags of a table entry as `BitReader::read_table_entry_xref_flags` reads them.
using TableEntryXrefFlags = XrefFlags;

// `count` handles in file order. Handles that would lie wholly past the end of the handle
// data read as 0 and are not stored, so a damaged count allocates no more than the record
// holds.
std::vector<Handle> read_handle_list(RecordStreams& streams, std::uint64_t count);

// `count` raw bytes, as many of them as lie in the data (the rest would read as 0).
std::vector<std::uint8_t> read_raw_byte_list(RecordStreams& streams, std::uint64_t count);

}  // namespace quillmar
