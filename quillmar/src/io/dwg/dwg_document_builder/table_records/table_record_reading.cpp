#include "io/dwg/dwg_document_builder/table_records/table_record_reading.hpp"

#include <algorithm>

namespace quillmar {

std::vector<Handle> read_handle_list(RecordStreams& streams, std::uint64_t count) {
  const BitReader& source = streams.handles ? *streams.handles : streams.main;
  // A handle takes at least one byte; a partial last byte can still give one.
  const std::uint64_t readable = (source.remaining_bits() + 7) / 8;
  const std::uint64_t n = std::min(count, readable);
  std::vector<Handle> handles;
  handles.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) handles.push_back(streams.read_handle_reference());
  return handles;
}

std::vector<std::uint8_t> read_raw_byte_list(RecordStreams& streams, std::uint64_t count) {
  const std::uint64_t readable = (streams.main.remaining_bits() + 7) / 8;
  const std::uint64_t n = std::min(count, readable);
  // Past the data everything reads as zeros, so the skipped rest changes no later read.
  return streams.main.read_raw_bytes(n);
}

}  // namespace quillmar
