/*
 * Checks decompress_ac18 on hand-built opcode streams: literal runs, overlapping and clamped
 * matches, truncation at each operand, the expected-size cap and the bound on what a large claimed
 * size reserves.
 */
#include "io/dwg/decompressor_ac18.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::initializer_list<int> list) { return Bytes(list.begin(), list.end()); }
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DecompressorAc18, Cases) {
  struct Case {
    const char* name;
    Bytes input;
    std::size_t expected_size;
    Bytes output;
  };
  const Bytes abc19 = text("abcdefghijklmnopqrs");
  // Worked cases: 0x00 0x01 copies 0x12 + 1 = 19 literals; 0x40 0x00 is length 4 - 1 = 3 at
  // distance 1, repeating 'd'; 0x1A asks for distance 0x4000 + 0x4000 = 0x8000, clamped to the 4
  // bytes written; 0x43 0x0C gives length 3 at distance 49, clamped to 4, then 3 trailing
  // literals; 0x20 with count byte 2 gives 0x23 bytes.
  const Case cases[] = {
      {"end opcode alone", bytes({0x11}), 100, {}},
      {"empty input", {}, 100, {}},
      {"zero expected size", bytes({0x05, 'a'}), 0, {}},
      {"leading literal of 8 then end", cat(cat(bytes({0x05}), text("abcdefgh")), bytes({0x11})), 100,
       text("abcdefgh")},
      {"leading 0x00 0x01 is a run of 19", cat(bytes({0x00, 0x01}), abc19), 100, abc19},
      {"one byte 0x00: run of 18 with nothing to copy", bytes({0x00}), 100, {}},
      {"overlapping match repeats the last byte", cat(cat(bytes({0x01}), text("abcd")), bytes({0x40, 0x00})), 10,
       text("abcdddd")},
      {"match at the start writes zeros", bytes({0x50, 0x00}), 10, Bytes(4, 0)},
      {"output cut at the expected size", cat(bytes({0x05}), text("abcdefgh")), 5, text("abcde")},
      {"not padded when the data stops early", cat(bytes({0x05}), text("abcdefgh")), 50, text("abcdefgh")},
      {"0x1A: 4 bytes from 0x8000 back, clamped to the output", cat(cat(bytes({0x01}), text("wxyz")), bytes({0x1A, 0x00, 0x00})),
       20, text("wxyzwxyz")},
      {"match then its trailing literals", cat(cat(bytes({0x01}), text("abcd")), cat(bytes({0x43, 0x0C}), text("XYZ"))), 20,
       text("abcdabcXYZ")},
      {"truncated two-byte operand ends the expansion", cat(cat(bytes({0x01}), text("abcd")), bytes({0x22, 0x00})), 20,
       text("abcd")},
      {"0x20: 0x21 + extended count, long match", cat(cat(bytes({0x01}), text("abcd")), bytes({0x20, 0x02, 0x00, 0x00})), 100,
       cat(text("abcd"), Bytes(0x23, 'd'))},
      {"input ends inside an extended count", cat(cat(bytes({0x01}), text("abcd")), bytes({0x10, 0x00, 0x00})), 100,
       text("abcd")},
  };
  for (const auto& c : cases) EXPECT_EQ(decompress_ac18(c.input, c.expected_size), c.output) << c.name;
}

TEST(DecompressorAc18, ClaimedSizeReservesNoMoreThanTheInputFills) {
  // The steepest expansion there is: one match whose extended count is a long run of zeros.
  Bytes input = cat(cat(bytes({0x01}), text("abcd")), bytes({0x20}));
  input.resize(input.size() + 100, 0x00);
  // 0x20, 100 zeros and 0xFF give a length of 0x21 + 255*100 + 0xFF, and operands 0x00 0x00 then
  // give distance 1.
  input = cat(input, bytes({0xFF, 0x00, 0x00}));
  const Bytes out = decompress_ac18(input, std::size_t{1} << 24);
  EXPECT_EQ(out, cat(text("abcd"), Bytes(0x21 + 255 * 100 + 0xFF, 'd')));
  // The 109 input bytes may reserve at most 255 * 109 bytes, far below the claimed 16 MiB.
  EXPECT_LE(out.capacity(), kAc18MaxExpansion * input.size());
}

}  // namespace
}  // namespace quillmar
