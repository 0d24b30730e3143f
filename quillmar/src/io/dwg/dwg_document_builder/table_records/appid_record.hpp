#pragma once
// APPID records (type 67): the registered application names that own extended data.

#include <cstdint>
#include <string>

#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct AppIdRecord {
  Handle handle = 0;
  std::string name;
  std::uint8_t extra_byte = 0;
  Handle xref_block_handle = 0;
};

AppIdRecord read_appid_record(RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
