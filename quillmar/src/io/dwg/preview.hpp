#pragma once
// The drawing's preview picture. The file header gives the file address of the preview data:
// a sentinel, the data's size and a list of entries (kind, absolute file address, size), the
// pictures among them kept as stored (a BMP entry has no file header; it begins with its
// 40-byte info header).

#include <cstdint>
#include <optional>
#include <span>

#include "document/preview_image.hpp"

namespace quillmar {

// The largest preview data size taken from a file, 2^26 - 1 bytes.
inline constexpr std::uint32_t kMaxPreviewDataSize = (1u << 26) - 1;

// The preview data at `address` in the file: its sentinel matches, its size s lies in 1 to
// kMaxPreviewDataSize and the file holds all s + 36 bytes. Returns those bytes as a view into
// `file`, or none.
std::optional<std::span<const std::uint8_t>> find_preview_data(std::span<const std::uint8_t> file,
                                                                std::int64_t address);

// The first BMP, WMF or PNG entry of the preview data that lies wholly inside `data`, copied;
// `data_address` is the file address at which `data` begins. None when the sentinel differs,
// no entry qualifies, or an entry of a picture kind starts before `data`.
std::optional<PreviewImage> extract_preview_image(std::span<const std::uint8_t> data, std::uint64_t data_address);

}  // namespace quillmar
