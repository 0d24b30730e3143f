#pragma once
// Byte strings of compound files held as numbered pieces of at most 4096 bytes: stream contents
// and the bytes around a compound file can be large, and pieces keep each allocation small.

#include <cstdint>
#include <span>
#include <vector>

namespace quillmar {

inline constexpr std::size_t kIndexedChunkSize = 4096;

struct IndexedChunk {
  std::vector<std::uint8_t> data;  // at most 4096 bytes
  std::uint32_t index = 0;         // the piece's place in the whole, from 0
  friend bool operator==(const IndexedChunk&, const IndexedChunk&) = default;
};

// The bytes cut into pieces of 4096 numbered 0, 1, 2, ... (the last one shorter); no bytes give
// no pieces.
std::vector<IndexedChunk> split_into_indexed_chunks(std::span<const std::uint8_t> bytes);

// The pieces put in order of their numbers (equal numbers keep their list order) and joined.
std::vector<std::uint8_t> join_indexed_chunks(std::span<const IndexedChunk> chunks);

// The number of bytes the pieces hold together.
std::size_t indexed_chunks_size(std::span<const IndexedChunk> chunks);

}  // namespace quillmar
