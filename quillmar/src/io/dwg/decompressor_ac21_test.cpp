#include "io/dwg/decompressor_ac21.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "io/dwg/decompressor_ac18.hpp"

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes decode(const Bytes& src, std::size_t out_size, std::size_t length = SIZE_MAX) {
  Bytes out(out_size, 0);
  decompress_ac21(src, 0, length == SIZE_MAX ? src.size() : length, out);
  return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(DecompressorAc21, ShortInputsLeaveTheOutputUntouched) {
  Bytes out(40, 0x5A);
  decompress_ac21({}, 0, 0, out);
  const Bytes run8 = {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  decompress_ac21(run8, 0, 1, out);
  EXPECT_EQ(out, Bytes(40, 0x5A));
}

TEST(DecompressorAc21, LiteralRunsAndMatches) {
  struct Case {
    const char* name;
    Bytes src;
    std::size_t out_size;
    Bytes expected;
  };
  const Bytes eight = text("abcdefgh");
  auto with = [](Bytes a, std::initializer_list<int> tail) {
    a.insert(a.end(), tail.begin(), tail.end());
    return a;
  };
  Bytes run8 = with({0x00}, {});
  run8.insert(run8.end(), eight.begin(), eight.end());

  Bytes after_match = text("abcdefghabc");
  for (int i = 0; i < 0x16; ++i) after_match.push_back(i % 2 ? 'c' : 'b');

  Bytes distance_zero(25, 0);
  std::copy(eight.begin(), eight.end(), distance_zero.begin());
  for (int i = 0; i < 8; ++i) distance_zero[17 + i] = "ABCDEFGH"[i];

  const Case cases[] = {
      {"run of 8 then a class-1 match", with(run8, {0x10, 0x07, 0x00}), 11, text("abcdefghabc")},
      {"0xF3 after a match without literals is a class-0 match", with(run8, {0x10, 0x07, 0x00, 0xF3, 0x01, 0x00}),
       33, after_match},
      {"0x22 with a literal count of 3 reverses them, then a match",
       with(text("\x22??\x03" "ABC"), {0x10, 0x00, 0x00}), 6, text("CBAAAA")},
      {"class-2 distance 0 leaves the bytes and still advances",
       with(with(run8, {0x21, 0x00, 0x00, 0x08, 0x00}), {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}), 25,
       distance_zero},
      {"output shorter than the data is cut", with(run8, {0x10, 0x07, 0x00}), 10, text("abcdefghab")},
      {"output shorter than 32 goes through the scratch buffer", run8, 3, text("abc")},
      {"a match past the produced output copies nothing", with(run8, {0x10, 0x40, 0x00}), 12,
       with(eight, {0, 0, 0, 0})},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.src, c.out_size), c.expected) << c.name;
}

TEST(DecompressorAc21, ExtendedRunLengthsAndTheBlockShuffle) {
  // 0x0F 0x05: a run of 0x1C bytes in the order 24-27, 16-23, 8-15, 0-7.
  Bytes src = {0x0F, 0x05};
  for (int i = 0; i < 0x1C; ++i) src.push_back(static_cast<std::uint8_t>(i));
  Bytes expected;
  for (int i : {24, 25, 26, 27}) expected.push_back(i);
  for (int g : {16, 8, 0})
    for (int i = 0; i < 8; ++i) expected.push_back(g + i);
  EXPECT_EQ(decode(src, 0x1C), expected);

  // 0x0F 0x11: a run of 40 = one shuffled 32-byte block and 8 bytes in order.
  src = {0x0F, 0x11};
  for (int i = 0; i < 40; ++i) src.push_back(static_cast<std::uint8_t>(i));
  expected.clear();
  for (int g : {24, 16, 8, 0})
    for (int i = 0; i < 8; ++i) expected.push_back(g + i);
  for (int i = 32; i < 40; ++i) expected.push_back(i);
  EXPECT_EQ(decode(src, 40), expected);
  // The same run cut by the output at 37 bytes keeps the first 37 bytes of it.
  EXPECT_EQ(decode(src, 37), Bytes(expected.begin(), expected.begin() + 37));

  // 0x0F 0xFF 0x10 0x00: a run of 0x116 + 0x10 bytes.
  src = {0x0F, 0xFF, 0x10, 0x00};
  for (int i = 0; i < 0x126; ++i) src.push_back(static_cast<std::uint8_t>(i * 7));
  Bytes out = decode(src, 0x126 + 8);
  // 9 shuffled blocks, then the 6-byte tail in the order "5, 1-4, 0".
  EXPECT_EQ(out[0], src[4 + 24]);
  EXPECT_EQ(out[288], src[4 + 288 + 5]);
  EXPECT_EQ(out[0x125], src[4 + 288]);
  EXPECT_EQ(out[0x126], 0);
  // One byte fewer of source: the run does not fit and nothing is written.
  src.pop_back();
  EXPECT_EQ(decode(src, 0x126), Bytes(0x126, 0));
}

TEST(DecompressorAc21, LiteralOrderTable) {
  const Bytes src = text("0123456789abcdefghijklmnopqrstuv");
  struct Case {
    std::size_t n;
    std::string order;
  };
  const Case cases[] = {{1, "0"}, {2, "10"}, {6, "512340"}, {17, "9abcdefg801234567"},
                        {31, "uqrstijklmnopabcdefgh2345678910"}};
  for (const auto& c : cases) {
    Bytes out(c.n, 0);
    ASSERT_TRUE(copy_ac21_literals(src, 0, out, 0, c.n));
    EXPECT_EQ(std::string(out.begin(), out.end()), c.order) << c.n;
  }
  Bytes out(4, 0);
  EXPECT_FALSE(copy_ac21_literals(src, 30, out, 0, 3));  // not wholly inside the source
  EXPECT_TRUE(copy_ac21_literals(src, 0, out, 2, 3));    // the output keeps the first two bytes
  EXPECT_EQ(out, (Bytes{0, 0, '2', '1'}));
}

// Random bytes never make either decompressor read or write out of bounds (run under the
// sanitizers) nor produce more than asked.
TEST(Decompressors, RandomInputStaysInBounds) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    Bytes src(rng() % 200);
    for (auto& b : src) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() % 0x20 : rng());
    std::size_t n = rng() % 300;
    Bytes out(n, 0);
    decompress_ac21(src, src.empty() ? 0 : rng() % src.size(), rng() % 400, out);
    EXPECT_LE(decompress_ac18(src, n).size(), n);
  }
}

}  // namespace
}  // namespace quillmar
