#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace quillmar {

// One piece of undecoded data, with its place in the whole counted in bits.
struct BinaryChunk {
  std::vector<std::uint8_t> data;  // 1 to 127 bytes
  std::uint32_t index = 0;
  // Sum of the bit counts of the earlier pieces.
  std::uint32_t start_bit = 0;
  // Bits of the whole carried here: 8 per byte, but never past total_bits.
  std::uint32_t bit_count = 0;
  friend bool operator==(const BinaryChunk&, const BinaryChunk&) = default;
};

// Data kept without decoding it (proxy bits, records of unknown classes), cut into pieces of at
// most 127 bytes so that a reader can join them again by their start bits.
struct BinaryChunks {
  std::vector<BinaryChunk> chunks;
  // Length of the whole in bits, as the caller gave it.
  std::uint32_t total_bits = 0;
  // True when total_bits is the exact length and the data may end inside its last byte.
  bool bit_precise = false;

  static BinaryChunks from_bytes(std::span<const std::uint8_t> bytes, std::uint32_t total_bits, bool bit_precise);

  friend bool operator==(const BinaryChunks&, const BinaryChunks&) = default;
};

}  // namespace quillmar
