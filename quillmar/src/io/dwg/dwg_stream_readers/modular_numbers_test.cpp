/*
 * Checks the three modular-number readers against tables of byte inputs, each with its expected
 * value and, for the unsigned forms, the byte position after the read. The cases cover empty and
 * truncated data, numbers longer than 64 bits and a start past the end. Signed MC is also
 * round-tripped through the test BitWriter's encoder, over boundary values that include both int64
 * extremes.
 */
#include "io/dwg/dwg_stream_readers/modular_numbers.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "bit_writer.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

// A named input with its expected results; name is streamed into failure messages to tell the
// cases apart.
struct Case {
  const char* name;
  std::vector<std::uint8_t> data;
  std::uint64_t expected;
  std::uint64_t end;  // position after the number
};

TEST(ModularNumbersTest, UnsignedModularChar) {
  // Ten 0xFF bytes supply 70 one-bits and so fill all 64; the final 0x01 group, at shift 70, is
  // dropped but still consumed, which leaves position at 11.
  std::vector<std::uint8_t> over_long(10, 0xFF);
  over_long.push_back(0x01);
  const Case cases[] = {
      {"zero", {0x00}, 0, 1},
      {"one byte", {0x7F, 0x55}, 127, 1},
      {"two bytes", {0x80, 0x01}, 128, 2},
      {"three bytes", {0xFF, 0xFF, 0x03}, 0xFFFF, 3},
      {"cut by the end", {0x81}, 1, 1},
      {"empty", {}, 0, 0},
      // Groups beyond 64 bits are read and ignored.
      {"over long", over_long, std::numeric_limits<std::uint64_t>::max(), 11},
      {"runs to the end", std::vector<std::uint8_t>(20, 0x80), 0, 20},
  };
  for (const auto& c : cases) {
    std::uint64_t position = 0;
    EXPECT_EQ(read_modular_char(c.data, position), c.expected) << c.name;
    EXPECT_EQ(position, c.end) << c.name;
  }
}

// For {0xC1}, bit 0x80 asks for another byte, so 0x41 is taken as a full 7-bit group; the data
// then end, and bit 0x40 of that byte makes the result -65.
TEST(ModularNumbersTest, SignedModularChar) {
  const std::pair<std::vector<std::uint8_t>, std::int64_t> cases[] = {
      {{0x41}, -1},
      {{0x3F}, 63},
      {{0x80, 0x01}, 128},
      {{0xC0, 0x40}, -64},
      {{0xC1}, -65},  // cut by the end: the sign is bit 0x40 of the last byte read
      {{0x81}, 1},
      {{}, 0},
  };
  for (const auto& [data, expected] : cases) {
    std::uint64_t position = 0;
    EXPECT_EQ(read_signed_modular_char(data, position), expected);
  }
  for (const std::int64_t value : {std::int64_t{0}, std::int64_t{63}, std::int64_t{64}, std::int64_t{-64},
                                   std::int64_t{1} << 40, -(std::int64_t{1} << 40),
                                   std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()}) {
    // The writer's own encoding must decode to the same value and consume every byte it produced.
    const auto data = BitWriter::signed_modular_char(value);
    std::uint64_t position = 0;
    EXPECT_EQ(read_signed_modular_char(data, position), value);
    EXPECT_EQ(position, data.size());
  }
}

TEST(ModularNumbersTest, ModularShort) {
  std::vector<std::uint8_t> over_long;
  // Six 0xFFFF words supply 90 one-bits and fill all 64; the final word's group, at shift 90, is
  // ignored, and position ends at 14.
  for (int i = 0; i < 6; ++i) over_long.insert(over_long.end(), {0xFF, 0xFF});
  over_long.insert(over_long.end(), {0x01, 0x00});
  const Case cases[] = {
      {"one word", {0x05, 0x00}, 5, 2},
      {"two words", {0xFF, 0xFF, 0x01, 0x00}, 0xFFFF, 4},
      {"lone byte after a continued word", {0x05, 0x80, 0x07}, 5, 2},
      {"one byte", {0x05}, 0, 0},
      {"over long", over_long, std::numeric_limits<std::uint64_t>::max(), 14},
  };
  for (const auto& c : cases) {
    std::uint64_t position = 0;
    EXPECT_EQ(read_modular_short(c.data, position), c.expected) << c.name;
    EXPECT_EQ(position, c.end) << c.name;
  }
  // A position past the data reads nothing.
  std::uint64_t position = 10;
  // Position 10 fails the position <= size test at once, so nothing is read and position stays 10.
  EXPECT_EQ(read_modular_short(std::vector<std::uint8_t>{1, 0}, position), 0u);
  EXPECT_EQ(position, 10u);
}

}  // namespace
}  // namespace quillmar
