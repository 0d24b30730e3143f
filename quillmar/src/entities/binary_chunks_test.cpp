/*
 * Checks from_bytes against hand-worked tables. Each expected piece gives its byte size, start bit
 * and bit count, and the pieces joined in order must reproduce the input. A second test passes an
 * empty span.
 */
#include "entities/binary_chunks.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quillmar {
namespace {

// Byte i is i × 7 modulo 256, so a slice taken from the wrong offset differs from the expected
// bytes.
std::vector<std::uint8_t> bytes_of(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7);
  return v;
}

TEST(BinaryChunks, PiecesStartBitsAndBitCounts) {
  struct Piece {
    std::size_t size;
    std::uint32_t start_bit, bit_count;
  };
  struct Case {
    const char* name;
    std::size_t bytes;
    std::uint32_t total_bits;
    std::vector<Piece> pieces;
  };
  // With 1100 bits the second piece carries only 1100 - 1016 = 84 bits, and the third starts at
  // 1100 with 0 bits. With 2 bytes and 100 bits the count stops at the 16 bits the bytes hold.
  const Case cases[] = {
      {"whole bytes", 300, 2400, {{127, 0, 1016}, {127, 1016, 1016}, {46, 2032, 368}}},
      {"bits run out in the second piece", 300, 1100, {{127, 0, 1016}, {127, 1016, 84}, {46, 1100, 0}}},
      {"exactly one piece", 127, 1016, {{127, 0, 1016}}},
      {"one byte more", 128, 1024, {{127, 0, 1016}, {1, 1016, 8}}},
      {"bit-precise end inside the last byte", 128, 1019, {{127, 0, 1016}, {1, 1016, 3}}},
      {"no bits at all", 130, 0, {{127, 0, 0}, {3, 0, 0}}},
      {"more bits than bytes", 2, 100, {{2, 0, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> data = bytes_of(c.bytes);
    // bit_precise is always true here; from_bytes only stores it, so it changes no count.
    const BinaryChunks bc = BinaryChunks::from_bytes(data, c.total_bits, true);
    EXPECT_EQ(bc.total_bits, c.total_bits);
    ASSERT_EQ(bc.chunks.size(), c.pieces.size());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      const BinaryChunk& chunk = bc.chunks[i];
      EXPECT_EQ(chunk.index, i);
      EXPECT_EQ(chunk.data.size(), c.pieces[i].size);
      EXPECT_EQ(chunk.start_bit, c.pieces[i].start_bit);
      EXPECT_EQ(chunk.bit_count, c.pieces[i].bit_count);
      EXPECT_TRUE(std::equal(chunk.data.begin(), chunk.data.end(), data.begin() + offset));
      offset += chunk.data.size();
    }
  }
}

TEST(BinaryChunks, EmptyInputKeepsWhatWasPassed) {
  // With no bytes there are no chunks, yet the 77 bits and the flag are kept as given.
  const BinaryChunks a = BinaryChunks::from_bytes({}, 77, true);
  EXPECT_TRUE(a.chunks.empty());
  EXPECT_EQ(a.total_bits, 77u);
  EXPECT_TRUE(a.bit_precise);
  const BinaryChunks b = BinaryChunks::from_bytes({}, 0, false);
  EXPECT_EQ(b.total_bits, 0u);
  EXPECT_FALSE(b.bit_precise);
}

}  // namespace
}  // namespace quillmar
