#include "io/dwg/dwg_document_builder/record_header.hpp"

namespace quillmar {

RecordHeader read_record_header(StreamReaderKind kind, RecordStreams& streams, std::uint16_t type_code) {
  BitReader& main = streams.main;
  RecordHeader header;
  header.type_code = type_code;
  // R2000 and R2004 repeat the handle-stream start here; the record opener has used it.
  if (kind == StreamReaderKind::AC15 || kind == StreamReaderKind::AC18) main.read_raw_long();
  header.handle = main.read_handle_reference(0);
  streams.own_handle = header.handle;
  // Each block takes at least its size field, and a size read past the end is 0: the loop ends.
  while (true) {
    const auto size = static_cast<std::int16_t>(main.read_bit_short());
    if (size <= 0) break;
    RawEedBlock block;
    block.application_handle = main.read_handle_reference(0);
    block.bytes = main.read_raw_bytes(static_cast<std::size_t>(size));
    header.eed.push_back(std::move(block));
  }
  return header;
}

}  // namespace quillmar
