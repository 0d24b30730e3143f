#pragma once
// The header every record begins with after its object type: its own handle and its raw
// extended data.

#include <cstdint>
#include <vector>

#include "document/handle.hpp"
#include "entities/raw_eed_block.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct RecordHeader {
  std::vector<RawEedBlock> eed;  // in file order
  Handle handle = 0;             // the record's own handle
  std::uint16_t type_code = 0;   // the caller's record type code (not read)
  friend bool operator==(const RecordHeader&, const RecordHeader&) = default;
};

// Reads the header from `streams.main` and stores the handle in `streams.own_handle`. Never
// fails: bits past the end of the record read as zeros.
RecordHeader read_record_header(StreamReaderKind kind, RecordStreams& streams, std::uint16_t type_code);

}  // namespace quillmar
