#include "io/dwg/reed_solomon.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "rs_coding.hpp"

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ReedSolomon, PageGeometry) {
  struct Case {
    std::uint64_t compressed, factor, k, total, count, buffer;
  };
  const Case cases[] = {
      {0x14, 1, 251, 24, 1, 255},
      {1000, 2, 239, 2000, 9, 2295},
      {251 * 2, 1, 251, 504, 3, 765},
  };
  for (const auto& c : cases) {
    auto g = compute_page_buffer_size(c.compressed, c.factor, c.k);
    ASSERT_TRUE(g.has_value()) << c.compressed;
    EXPECT_EQ(g->total, c.total);
    EXPECT_EQ(g->codeword_count, c.count);
    EXPECT_EQ(g->buffer_size, c.buffer);
  }
}

TEST(ReedSolomon, PageGeometryOutOfRange) {
  struct Case {
    std::uint64_t compressed, factor;
    const char* message;
  };
  const Case cases[] = {
      {0, 1, "Invalid file format: Invalid page buffer size: 0 (compressed=0, factor=1, aligned=0)"},
      {0xFFFFFFFA, 1, "Invalid file format: Invalid page buffer size: 0 (compressed=4294967290, factor=1, aligned=0)"},
      {100'000'008, 1,
       "Invalid file format: Invalid page buffer size: 100000008 (compressed=100000008, factor=1, aligned=100000008)"},
      {8, 0x2000000000000000, "Invalid file format: Invalid page buffer size: 0 (compressed=8, factor=2305843009213693952, aligned=8)"},
  };
  for (const auto& c : cases) {
    auto g = compute_page_buffer_size(c.compressed, c.factor, 251);
    ASSERT_FALSE(g.has_value());
    EXPECT_EQ(g.error().message(), c.message);
  }
}

TEST(ReedSolomon, GathersDataBytesAcrossInterleavedCodewords) {
  // 1000 bytes, factor 2, k 239: 9 codewords; data byte 0 of codeword 1 is coded byte 1, data
  // byte 1 of codeword 0 is coded byte 9.
  auto g = compute_page_buffer_size(1000, 2, 239).value();
  Bytes coded(g.buffer_size);
  for (std::size_t i = 0; i < coded.size(); ++i) coded[i] = static_cast<std::uint8_t>(i * 31 + 7);
  Bytes page = decode_rs_interleaved_page(coded, g.total, g.codeword_count, 239, 2000, 2000);
  ASSERT_EQ(page.size(), 2000u);
  EXPECT_EQ(page[239], coded[1]);
  EXPECT_EQ(page[1], coded[9]);
  for (std::size_t i = 0; i < 9; ++i)
    for (std::size_t j = 0; j < 239 && i * 239 + j < 2000; ++j) ASSERT_EQ(page[i * 239 + j], coded[i + j * 9]);
  // The data bytes lie in the first data_extent coded bytes: cutting the rest changes nothing,
  // and cutting into them reads zeros there.
  Bytes head(coded.begin(), coded.begin() + g.data_extent);
  EXPECT_EQ(decode_rs_interleaved_page(head, g.total, g.codeword_count, 239, 2000, 2000), page);
  head.pop_back();
  EXPECT_NE(decode_rs_interleaved_page(head, g.total, g.codeword_count, 239, 2000, 2000), page);
}

TEST(ReedSolomon, StoredPageIsCutToTheCompressedSize) {
  auto g = compute_page_buffer_size(0x14, 1, 251).value();
  Bytes coded(255);
  std::iota(coded.begin(), coded.end(), 0);
  Bytes expected(coded.begin(), coded.begin() + 0x14);
  EXPECT_EQ(decode_rs_interleaved_page(coded, g.total, g.codeword_count, 251, 0x14, 0x14), expected);
}

TEST(ReedSolomon, CompressedPageIsExpanded) {
  // A literal run of 8 then a match that repeats it: 16 bytes from 12.
  Bytes plain = {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x10, 0x07, 0x00};
  auto g = compute_page_buffer_size(plain.size(), 1, 251).value();
  Bytes coded(g.buffer_size, 0);
  std::copy(plain.begin(), plain.end(), coded.begin());  // one codeword: data bytes come first
  Bytes page = decode_rs_interleaved_page(coded, g.total, g.codeword_count, 251, plain.size(), 11);
  EXPECT_EQ(page, (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'a', 'b', 'c'}));
  EXPECT_EQ(decode_rs_interleaved_data(coded, g.total, g.codeword_count, 251, plain.size(), 11), page);
  // A decompressed size past what the opcodes produce ends in zeros; without them, the data
  // alone, and no room made for the size claimed.
  const std::int64_t claimed = std::int64_t{1} << 24;
  page = decode_rs_interleaved_page(coded, g.total, g.codeword_count, 251, plain.size(), claimed);
  EXPECT_EQ(page.size(), std::uint64_t(claimed));
  EXPECT_EQ(Bytes(page.begin() + 11, page.end()), Bytes(claimed - 11, 0));
  const Bytes data = decode_rs_interleaved_data(coded, g.total, g.codeword_count, 251, plain.size(), claimed);
  EXPECT_EQ(data, Bytes(page.begin(), page.begin() + 11));
  EXPECT_LT(data.capacity(), std::size_t{1} << 20);
}

TEST(ReedSolomon, SteepestExpansionIsDecodedWhole) {
  // A literal run of 8, then matches of 65791 bytes from five bytes each: the most any data can
  // decode to per byte, so the room made for the output must take all of it.
  Bytes plain = {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  for (int i = 0; i < 4; ++i) plain.insert(plain.end(), {0x2F, 0x00, 0x00, 0xFF, 0xF8});
  auto g = compute_page_buffer_size(plain.size(), 1, 251).value();
  const Bytes coded = testing_support::rs_interleave(plain, 251);
  const std::int64_t size = 8 + 4 * 65791;
  const Bytes data = decode_rs_interleaved_data(coded, g.total, g.codeword_count, 251, plain.size(), size + 100);
  EXPECT_EQ(data, decode_rs_interleaved_page(coded, g.total, g.codeword_count, 251, plain.size(), size));
  ASSERT_EQ(data.size(), std::uint64_t(size));
  EXPECT_EQ(data.back(), 'h');
}

TEST(ReedSolomon, PartlyPresentPageIsSizedByItsBytes) {
  // A page of nearly 16 MiB (66,842 codewords) of which the file holds the first byte of the
  // first 100 codewords: data bytes 0, 251, ..., 99 x 251. The rest read as zeros, but buffers
  // are made for the data those bytes reach and for what the data decode to.
  const std::int64_t size = (std::int64_t{1} << 24) - 8;
  const auto g = compute_page_buffer_size(size, 1, 251).value();
  const std::uint64_t count = g.codeword_count;
  struct Case {
    std::uint64_t coded;
    std::uint64_t data;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{100, 99 * 251 + 1}, Case{count - 1, (count - 2) * 251 + 1},
                       Case{count, g.total}, Case{g.buffer_size, g.total}}) {
    EXPECT_EQ(rs_page_buffers(c.coded, g.total, g.codeword_count, 251, size, size).data, c.data) << c.coded;
    EXPECT_EQ(rs_page_buffers(c.coded, g.total, g.codeword_count, 251, size, size).output, c.data) << c.coded;
  }
  Bytes coded(100);
  for (std::size_t i = 0; i < coded.size(); ++i) coded[i] = static_cast<std::uint8_t>(i + 1);
  // Stored: the page is its size, the bytes the file lacks zeros; only the data at hand are held.
  const Bytes page = decode_rs_interleaved_page(coded, g.total, g.codeword_count, 251, size, size);
  ASSERT_EQ(page.size(), std::uint64_t(size));
  for (std::size_t i = 0; i < page.size(); ++i) {
    const bool present = i % 251 == 0 && i / 251 < 100;
    ASSERT_EQ(page[i], present ? coded[i / 251] : 0) << i;
  }
  EXPECT_EQ(decode_rs_interleaved_data(coded, g.total, g.codeword_count, 251, size, size),
            Bytes(page.begin(), page.begin() + 99 * 251 + 1));
  // Expanded: what its data decode to is made room for, not the 16 MiB claimed.
  const Bytes expanded = decode_rs_interleaved_data(coded, g.total, g.codeword_count, 251, size, size + 8);
  EXPECT_LT(expanded.capacity(), std::size_t{1} << 20);
  EXPECT_EQ(decode_rs_interleaved_page(coded, g.total, g.codeword_count, 251, size, size + 8).size(),
            std::uint64_t(size + 8));
}

TEST(ReedSolomon, FileHeaderBlockHasThreeInterleavedCodewords) {
  std::array<std::uint8_t, kAc21HeaderBlockBytes> block{};
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
  auto out = deinterleave_ac21_file_header(block);
  for (std::size_t c = 0; c < 3; ++c)
    for (std::size_t j = 0; j < 239; ++j) ASSERT_EQ(out[c * 239 + j], block[3 * j + c]);
}

}  // namespace
}  // namespace quillmar
