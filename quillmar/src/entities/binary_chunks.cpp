/*
 * Cuts a byte span into chunks of at most 127 bytes and gives each one its index, its start bit
 * and the number of the total bits it carries. The bit counts therefore sum to no more than
 * total_bits.
 */
#include "entities/binary_chunks.hpp"

#include <algorithm>

namespace quillmar {

BinaryChunks BinaryChunks::from_bytes(std::span<const std::uint8_t> bytes, std::uint32_t total_bits, bool bit_precise) {
  constexpr std::size_t max_piece = 127;
  BinaryChunks out{{}, total_bits, bit_precise};
  out.chunks.reserve((bytes.size() + max_piece - 1) / max_piece);
  // Never passes total_bits: each piece counts at most the bits still left.
  std::uint32_t bit_position = 0;
  std::uint32_t index = 0;
  for (std::size_t pos = 0; pos < bytes.size(); pos += max_piece) {
    const auto piece = bytes.subspan(pos, std::min(max_piece, bytes.size() - pos));
    // bit_position never exceeds total_bits, so this cannot wrap. Once no bits are left, the later
    // pieces keep their bytes but get a bit count of 0.
    const std::uint32_t bits_left = total_bits - bit_position;
    const auto bit_count = static_cast<std::uint32_t>(std::min<std::size_t>(8 * piece.size(), bits_left));
    out.chunks.push_back({{piece.begin(), piece.end()}, index, bit_position, bit_count});
    bit_position += bit_count;
    ++index;
  }
  return out;
}

}  // namespace quillmar
