#pragma once
// Reed-Solomon (255, k) coded pages of R2007 files. The bytes of a page's codewords are
// interleaved (byte 0 of every codeword, then byte 1, ...). Errors are never corrected: the k
// data bytes of each codeword are gathered in order and the parity bytes dropped.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "document/dwg_error.hpp"

namespace quillmar {

inline constexpr std::uint64_t kRsSystemPageDataBytes = 239;  // k of the header block and system pages
inline constexpr std::uint64_t kRsDataPageDataBytes = 251;    // k of section data pages
inline constexpr std::uint64_t kRsCodewordBytes = 255;
inline constexpr std::uint64_t kMaxRsPageTotal = 100'000'000;

struct PageGeometry {
  std::uint64_t total = 0;           // data bytes to gather
  std::uint64_t codeword_count = 0;  // ceil(total / k)
  std::uint64_t buffer_size = 0;     // bytes the page occupies in the file
  // The bytes from the start of the page that hold data bytes; the rest is parity only.
  std::uint64_t data_extent = 0;
};

// The page geometry from its compressed size (its low 32 bits, raised to a multiple of 8), the
// interleave factor and k. A total of 0 or over 100,000,000 (or one that overflows) fails with
// InvalidFileFormat "Invalid page buffer size: {} (compressed={}, factor={}, aligned={})".
DwgResult<PageGeometry> compute_page_buffer_size(std::uint64_t compressed_size, std::uint64_t factor,
                                                 std::uint64_t k);

// Gathers the data bytes of a coded page and, when the two sizes differ, expands them with the
// AC21 decompressor. Coded bytes past the end of `coded` read as zeros. Never fails. The caller
// bounds the sizes: `compressed_size` <= total is not required, but both must be >= 0 and
// small enough to allocate.
std::vector<std::uint8_t> decode_rs_interleaved_page(std::span<const std::uint8_t> coded, std::uint64_t total,
                                                     std::uint64_t codeword_count, std::uint64_t k,
                                                     std::int64_t compressed_size, std::int64_t decompressed_size);

// The buffers decoding a page can take, sized by the coded bytes at hand: its data bytes up to
// the last one those bytes hold (all of them once every codeword has its first byte; the rest
// read as zeros), and the most its output can hold: a stored page's data, or what the data can
// expand to when that is less than the decompressed size claimed.
struct RsPageBuffers {
  std::uint64_t data = 0;
  std::uint64_t output = 0;
};
RsPageBuffers rs_page_buffers(std::uint64_t coded_size, std::uint64_t total, std::uint64_t codeword_count,
                              std::uint64_t k, std::int64_t compressed_size, std::int64_t decompressed_size);

// The same page without the zeros an expanded page ends with where its opcodes produce fewer
// bytes than its decompressed size: only the bytes its data describe. What it allocates is at
// most `rs_page_buffers` (and 64 bytes of margin each), not the sizes claimed.
std::vector<std::uint8_t> decode_rs_interleaved_data(std::span<const std::uint8_t> coded, std::uint64_t total,
                                                     std::uint64_t codeword_count, std::uint64_t k,
                                                     std::int64_t compressed_size, std::int64_t decompressed_size);

inline constexpr std::size_t kAc21HeaderBlockBytes = 0x400;
inline constexpr std::size_t kAc21HeaderDataBytes = 3 * 239;  // 717

// The three interleaved codewords (k = 239) of the R2007 file header block, data bytes only.
std::array<std::uint8_t, kAc21HeaderDataBytes> deinterleave_ac21_file_header(
    std::span<const std::uint8_t, kAc21HeaderBlockBytes> block);

}  // namespace quillmar
