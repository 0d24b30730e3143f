/*
 * Sets up a chunk's empty decode result and stores objects in it. It also keeps the undecoded rest
 * of a record as raw bits plus the trailing handle references.
 */
#include "io/dwg/dwg_document_builder/record_decoding/chunk_decode_result.hpp"

#include <algorithm>
#include <limits>

#include "util/format.hpp"

namespace quillmar {

ChunkDecodeResult ChunkDecodeResult::make(const DecodeContext& context, std::size_t record_count) {
  ChunkDecodeResult result;
  // These are capacity hints only: one entity slot per record and an eighth as many object slots;
  // a chunk that needs more simply grows.
  result.entities.reserve(record_count);
  result.objects.reserve(record_count / 8);
  result.model_space_block = context.model_space_block_handle;
  result.paper_space_block = context.paper_space_block_handle;
  result.version = context.version();
  return result;
}

void ChunkDecodeResult::insert_object(Handle handle, Object object) {
  objects.insert_or_assign(handle, std::move(object));
}

RemainingRecordData capture_remaining_bits(RecordStreams& streams, Handle reference) {
  RemainingRecordData remaining;
  BitReader& main = streams.main;

  // A data_end of zero or below counts as unknown, and the start of the handle stream then ends
  // the data; position 100 and end 113 give 13 bits, and a position at or past the end gives 0.
  const std::int64_t end = streams.data_end > 0 ? streams.data_end : streams.handle_stream_start;
  const std::int64_t position = main.bit_position();
  std::uint64_t count = end > position ? static_cast<std::uint64_t>(end - position) : 0;
  // A damaged end position can lie past the record; only the bits really there are kept, and
  // the count must fit the 32-bit total of the chunks.
  count = std::min({count, main.remaining_bits(), std::uint64_t{std::numeric_limits<std::uint32_t>::max()}});

  const std::vector<std::uint8_t> bytes = read_packed_bits(main, count);
  // The true flag keeps the exact bit count, so 13 bits stay 13 rather than being rounded up to
  // 16.
  remaining.bits = BinaryChunks::from_bytes(bytes, static_cast<std::uint32_t>(count), true);

  remaining.references = read_trailing_references(streams, reference);
  return remaining;
}

std::string class_dxf_name(const ClassNameMaps& classes, std::uint16_t class_number) {
  if (const std::string* name = find_dxf_name(classes, class_number)) return *name;
  // The cast shows class numbers from 0x8000 up as negative, so 0xFFFD becomes DWG_OBJ_-3.
  return format("DWG_OBJ_{}", static_cast<std::int16_t>(class_number));
}

}  // namespace quillmar
