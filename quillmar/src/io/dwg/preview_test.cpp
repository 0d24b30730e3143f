// The preview data: finding it in a file by the header's address, and picking its picture.

#include "io/dwg/preview.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_builder.hpp"

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::ByteBuilder;

constexpr std::uint8_t kSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                        0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};

struct Entry {
  std::uint8_t code;
  std::uint32_t start;  // absolute file address
  std::uint32_t size;
};

// Preview data that begins at file address `address`: sentinel, size, the entries, then
// `body` bytes 0, 1, 2, ... (entries point into them) and the closing 16 bytes. `count` is the
// stored entry count; by default the number of entries.
Bytes preview_data(const std::vector<Entry>& entries, std::size_t body, int count = -1) {
  ByteBuilder b;
  b.bytes(kSentinel).u32(static_cast<std::uint32_t>(1 + 9 * entries.size() + body));
  b.u8(static_cast<std::uint8_t>(count < 0 ? entries.size() : static_cast<std::size_t>(count)));
  for (const Entry& e : entries) b.u8(e.code).u32(e.start).u32(e.size);
  for (std::size_t i = 0; i < body; ++i) b.u8(static_cast<std::uint8_t>(i));
  b.zeros(16);
  return b.take();
}

constexpr std::uint32_t kAddress = 1000;
// Where the body begins, for one and for two entries.
constexpr std::uint32_t kBody1 = kAddress + 21 + 9;
constexpr std::uint32_t kBody2 = kAddress + 21 + 18;

TEST(PreviewImage, PicksTheFirstUsablePicture) {
  struct Case {
    const char* what;
    Bytes data;
    std::optional<PreviewImage::Kind> kind;
    std::uint32_t first = 0;  // the picture's first byte value (its offset in the body)
    std::uint32_t size = 0;
  };
  using K = PreviewImage::Kind;
  const Case cases[] = {
      {"no entries", preview_data({}, 64), std::nullopt},
      {"a BMP", preview_data({{2, kBody1 + 4, 40}}, 64), K::Bmp, 4, 40},
      {"a WMF", preview_data({{3, kBody1, 18}}, 64), K::Wmf, 0, 18},
      {"a PNG", preview_data({{6, kBody1 + 8, 56}}, 64), K::Png, 8, 56},
      {"the header data (code 1) is passed over", preview_data({{1, kBody2, 10}, {2, kBody2 + 10, 20}}, 64), K::Bmp,
       10, 20},
      {"unknown codes are passed over", preview_data({{4, kBody2, 10}, {6, kBody2 + 1, 2}}, 64), K::Png, 1, 2},
      {"only the header data", preview_data({{1, kBody1, 10}}, 64), std::nullopt},
      {"the first picture whatever its kind", preview_data({{6, kBody2 + 5, 5}, {2, kBody2, 30}}, 64), K::Png, 5, 5},
      {"a BMP running past the data, then a PNG", preview_data({{2, kBody2, 65 + 16}, {6, kBody2 + 2, 3}}, 64),
       K::Png, 2, 3},
      {"a picture ending at the data's last byte", preview_data({{2, kBody1 + 60, 4 + 16}}, 64), K::Bmp, 60, 20},
      {"a size of 0 is passed over", preview_data({{2, kBody2, 0}, {3, kBody2, 7}}, 64), K::Wmf, 0, 7},
      {"a start before the data ends the search", preview_data({{2, kAddress - 1, 4}, {6, kBody2, 4}}, 64),
       std::nullopt},
      {"a header-data start before the data does not", preview_data({{1, 0, 4}, {6, kBody2, 4}}, 64), K::Png, 0, 4},
      // In 32 bits these would wrap around to a small offset or end.
      {"start near 2^32", preview_data({{2, 0xFFFFFFF0u, 0x20}, {6, kBody2, 4}}, 64), K::Png, 0, 4},
      {"size near 2^32", preview_data({{2, kBody2 + 8, 0xFFFFFFFFu}, {6, kBody2, 4}}, 64), K::Png, 0, 4},
      // The closing bytes hold one more (empty) entry, then a cut-off one: nothing is read past them.
      {"a count beyond the entries held", preview_data({{1, kBody1, 1}}, 0, 200), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto image = extract_preview_image(c.data, kAddress);
    ASSERT_EQ(image.has_value(), c.kind.has_value());
    if (!image) continue;
    EXPECT_EQ(image->kind, *c.kind);
    ASSERT_EQ(image->data.size(), c.size);
    // The body's bytes count up from 0; the closing bytes after them are 0.
    for (std::uint32_t i = 0; i < c.size && c.first + i < 64; ++i) {
      ASSERT_EQ(image->data[i], static_cast<std::uint8_t>(c.first + i)) << i;
    }
  }
}

TEST(PreviewImage, DefectiveFramesGiveNoPicture) {
  Bytes data = preview_data({{2, kBody1, 8}}, 16);
  ASSERT_TRUE(extract_preview_image(data, kAddress));
  Bytes wrong = data;
  wrong[15] ^= 1;
  EXPECT_FALSE(extract_preview_image(wrong, kAddress));
  // The entry count is the 21st byte; shorter data hold no entry.
  EXPECT_FALSE(extract_preview_image(std::span(data).first(20), kAddress));
  EXPECT_FALSE(extract_preview_image(std::span(data).first(29), kAddress));
  EXPECT_FALSE(extract_preview_image({}, kAddress));
}

// A file of `size` bytes with preview data at `address` whose size field says `s`.
Bytes file_with_preview(std::size_t size, std::size_t address, std::uint32_t s) {
  ByteBuilder b(size);
  b.at(address).bytes(kSentinel).u32(s);
  Bytes out = b.take();
  out.resize(size);
  return out;
}

TEST(PreviewImage, FindsTheDataByTheFileHeadersAddress) {
  struct Case {
    const char* what;
    std::size_t file_size;
    std::int64_t address;
    std::uint32_t s;
    bool found;
  };
  const Case cases[] = {
      {"s + 36 bytes held", 400, 100, 264, true},
      {"one byte more than held", 400, 100, 265, false},
      {"address 0", 400, 0, 100, false},
      {"a negative address", 400, -100, 100, false},
      {"an address past the end", 400, 400, 100, false},
      {"fewer than 20 bytes at the address", 400, 381, 1, false},
      {"size 0", 400, 100, 0, false},
      {"size 1", 400, 100, 1, true},
      // No allocation is made from a size the file cannot hold.
      {"size 2^26 - 1 in a short file", 400, 100, (1u << 26) - 1, false},
      {"size 2^26", 400, 100, 1u << 26, false},
      {"size 2^32 - 1", 400, 100, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t at = c.address > 0 && static_cast<std::size_t>(c.address) + 20 <= c.file_size
                               ? static_cast<std::size_t>(c.address)
                               : 0;
    const Bytes file = file_with_preview(c.file_size, at, c.s);
    const auto data = find_preview_data(file, c.address);
    ASSERT_EQ(data.has_value(), c.found);
    if (!data) continue;
    // A view of the file, not a copy.
    EXPECT_EQ(data->data(), file.data() + c.address);
    EXPECT_EQ(data->size(), c.s + 36u);
  }
  Bytes file = file_with_preview(400, 100, 50);
  file[100] ^= 0x80;
  EXPECT_FALSE(find_preview_data(file, 100));
}

TEST(PreviewImage, TheLargestSizeIsTaken) {
  const std::uint32_t s = kMaxPreviewDataSize;
  const Bytes file = file_with_preview(8 + s + 36, 8, s);
  const auto data = find_preview_data(file, 8);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->size(), file.size() - 8);
}

}  // namespace
}  // namespace quillmar
