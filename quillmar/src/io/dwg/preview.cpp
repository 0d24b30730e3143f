/*
 * Finds the preview data block from the file-header address and picks a picture from its entry
 * table. find_preview_data checks the block's sentinel and stored size, then returns a view of the
 * block inside the file. extract_preview_image reads 9-byte entries (code, u32 absolute start, u32
 * size), turns each start into an offset within the block, and copies the first picture that lies
 * wholly inside it.
 */
#include "io/dwg/preview.hpp"

#include <algorithm>
#include <array>

#include "io/dwg/byte_cursor.hpp"

namespace quillmar {
namespace {

constexpr std::array<std::uint8_t, 16> kPreviewSentinel = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                                           0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
// Sentinel, size; then the entry count and the entries.
constexpr std::uint64_t kSizeOffset = 16;
// The count follows the 16 sentinel bytes and the 4 size bytes.
constexpr std::uint64_t kCountOffset = 20;
constexpr std::uint64_t kEntriesOffset = 21;
// Each entry is 1 code byte plus a 4-byte start and a 4-byte size.
constexpr std::uint64_t kEntryBytes = 9;
// Beside the s bytes the size counts: the leading sentinel and size, the closing sentinel.
constexpr std::uint64_t kFrameBytes = 36;

bool starts_with_sentinel(std::span<const std::uint8_t> data) {
  return data.size() >= kPreviewSentinel.size() && std::equal(kPreviewSentinel.begin(), kPreviewSentinel.end(), data.begin());
}

std::optional<PreviewImage::Kind> picture_kind(std::uint8_t code) {
  switch (code) {
    case 2: return PreviewImage::Kind::Bmp;
    case 3: return PreviewImage::Kind::Wmf;
    case 6: return PreviewImage::Kind::Png;
    default: return std::nullopt;  // 1 is the header data; others are unknown
  }
}

}  // namespace

std::optional<std::span<const std::uint8_t>> find_preview_data(std::span<const std::uint8_t> file,
                                                                std::int64_t address) {
  // Address 0, a negative address, or an address at or past the end all give none.
  if (address < 1 || static_cast<std::uint64_t>(address) >= file.size()) return std::nullopt;
  const auto block = file.subspan(static_cast<std::size_t>(address));
  // At least 20 bytes are needed before the size at offset 16 can be read.
  if (block.size() < kSizeOffset + 4 || !starts_with_sentinel(block)) return std::nullopt;
  const std::uint32_t size = load_le<std::uint32_t>(block.data() + kSizeOffset);
  if (size < 1 || size > kMaxPreviewDataSize) return std::nullopt;
  // The first test keeps the subtraction from wrapping. For a 400-byte file with an address of
  // 100, the block holds 300 bytes; s=264 passes (300-36), while s=265 fails.
  if (block.size() < kFrameBytes || block.size() - kFrameBytes < size) return std::nullopt;
  return block.first(static_cast<std::size_t>(size + kFrameBytes));
}

std::optional<PreviewImage> extract_preview_image(std::span<const std::uint8_t> data, std::uint64_t data_address) {
  // Index 20 must exist for the count byte to be read.
  if (data.size() <= kCountOffset || !starts_with_sentinel(data)) return std::nullopt;
  const std::uint8_t count = data[kCountOffset];
  // The count is one byte, so there are at most 255 entries. The loop also stops before any entry
  // whose nine bytes would run past data.
  for (std::uint64_t k = 0; k < count && kEntriesOffset + kEntryBytes * (k + 1) <= data.size(); ++k) {
    ByteCursor entry(data, kEntriesOffset + kEntryBytes * k);
    const std::uint8_t code = *entry.u8();
    const std::uint64_t start = *entry.u32();
    const std::uint64_t size = *entry.u32();
    const auto kind = picture_kind(code);
    // Non-picture codes are skipped before the start test, so a header-data entry that starts at 0
    // does not stop the search.
    if (!kind) continue;
    // A picture entry that starts before the block ends the whole search, not just that entry.
    if (start < data_address) return std::nullopt;
    const std::uint64_t offset = start - data_address;
    // The arithmetic is 64-bit and compares size against the remaining room rather than adding, so
    // a start or size near 2^32 cannot wrap. Such an entry is skipped.
    if (size == 0 || offset > data.size() || size > data.size() - offset) continue;
    const auto picture = data.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    return PreviewImage{*kind, std::vector<std::uint8_t>(picture.begin(), picture.end())};
  }
  return std::nullopt;
}

}  // namespace quillmar
