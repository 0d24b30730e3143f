/*
 * Cuts a byte string into numbered pieces of kIndexedChunkSize bytes and joins such pieces back
 * into one string. The join sorts by number first, so pieces given out of order come back in the
 * order split_into_indexed_chunks cut them.
 */
#include "compound_file/indexed_chunk.hpp"

#include <algorithm>

namespace quillmar {

std::vector<IndexedChunk> split_into_indexed_chunks(std::span<const std::uint8_t> bytes) {
  std::vector<IndexedChunk> chunks;
  // Rounds up, so 4097 bytes reserve two pieces and 0 bytes reserve none.
  chunks.reserve((bytes.size() + kIndexedChunkSize - 1) / kIndexedChunkSize);
  std::uint32_t index = 0;
  for (std::size_t pos = 0; pos < bytes.size(); pos += kIndexedChunkSize) {
    // The last piece takes what is left, e.g. 1 byte of 4097.
    const auto piece = bytes.subspan(pos, std::min(kIndexedChunkSize, bytes.size() - pos));
    chunks.push_back({{piece.begin(), piece.end()}, index++});
  }
  return chunks;
}

std::vector<std::uint8_t> join_indexed_chunks(std::span<const IndexedChunk> chunks) {
  std::vector<const IndexedChunk*> order;
  order.reserve(chunks.size());
  for (const IndexedChunk& chunk : chunks) order.push_back(&chunk);
  // Sorts pointers rather than the pieces, so no chunk data is copied or moved before the join.
  std::stable_sort(order.begin(), order.end(),
                   [](const IndexedChunk* a, const IndexedChunk* b) { return a->index < b->index; });
  std::vector<std::uint8_t> bytes;
  bytes.reserve(indexed_chunks_size(chunks));
  for (const IndexedChunk* chunk : order) bytes.insert(bytes.end(), chunk->data.begin(), chunk->data.end());
  return bytes;
}

std::size_t indexed_chunks_size(std::span<const IndexedChunk> chunks) {
  std::size_t size = 0;
  for (const IndexedChunk& chunk : chunks) size += chunk.data.size();
  return size;
}

}  // namespace quillmar
