#include "io/dwg/reed_solomon.hpp"

#include <algorithm>

#include "io/dwg/decompressor_ac21.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

// Data pages of real files expand by less than this.
constexpr std::uint64_t kUsualExpansion = 16;

}  // namespace

DwgResult<PageGeometry> compute_page_buffer_size(std::uint64_t compressed_size, std::uint64_t factor,
                                                 std::uint64_t k) {
  const std::uint64_t aligned = static_cast<std::uint32_t>(static_cast<std::uint32_t>(compressed_size) + 7u) & ~7u;
  std::uint64_t total = 0;
  bool overflow = __builtin_mul_overflow(aligned, factor, &total);
  if (overflow || total == 0 || total > kMaxRsPageTotal || k == 0) {
    return fail(DwgError::invalid_file_format(format("Invalid page buffer size: {} (compressed={}, factor={}, aligned={})",
                                                     total, compressed_size, factor, aligned)));
  }
  PageGeometry g;
  g.total = total;
  g.codeword_count = (total + k - 1) / k;
  g.buffer_size = g.codeword_count * kRsCodewordBytes;
  // Byte j of codeword i lies at i + j * count; the last codeword may hold fewer than k bytes.
  const std::uint64_t count = g.codeword_count;
  const std::uint64_t last = total - (count - 1) * k;
  std::uint64_t extent = (count - 1) + (last - 1) * count + 1;
  if (count >= 2) extent = std::max(extent, (count - 2) + (k - 1) * count + 1);
  g.data_extent = extent;
  return g;
}

std::vector<std::uint8_t> decode_rs_interleaved_page(std::span<const std::uint8_t> coded, std::uint64_t total,
                                                     std::uint64_t codeword_count, std::uint64_t k,
                                                     std::int64_t compressed_size, std::int64_t decompressed_size) {
  std::vector<std::uint8_t> page =
      decode_rs_interleaved_data(coded, total, codeword_count, k, compressed_size, decompressed_size);
  // Bytes the file lacks, and the bytes an expanded page's opcodes leave unwritten, read as zeros.
  if (compressed_size == decompressed_size) {
    page.resize(std::min<std::uint64_t>(compressed_size > 0 ? static_cast<std::uint64_t>(compressed_size) : 0, total));
  } else {
    page.resize(static_cast<std::size_t>(std::max<std::int64_t>(decompressed_size, 0)));
  }
  return page;
}

RsPageBuffers rs_page_buffers(std::uint64_t coded_size, std::uint64_t total, std::uint64_t codeword_count,
                              std::uint64_t k, std::int64_t compressed_size, std::int64_t decompressed_size) {
  const std::uint64_t compressed = compressed_size > 0 ? static_cast<std::uint64_t>(compressed_size) : 0;
  const std::uint64_t decompressed = decompressed_size > 0 ? static_cast<std::uint64_t>(decompressed_size) : 0;
  // Coded byte p is data byte (p % count) * k + p / count. With fewer coded bytes than codewords
  // only first bytes are at hand, the last of them that of codeword coded_size - 1.
  RsPageBuffers b;
  if (coded_size >= codeword_count) {
    b.data = total;
  } else if (coded_size > 0) {
    b.data = std::min(total, (coded_size - 1) * k + 1);
  }
  if (compressed_size == decompressed_size) {
    b.output = std::min(compressed, b.data);
  } else {
    // Room for the decompressed size, or for all the data can decode to when that is less: the
    // opcodes decode the same either way.
    const std::uint64_t source = b.data + 64;
    b.output = std::min(decompressed, source + kAc21MaxExpansion * (std::min(compressed, source) + 4));
  }
  return b;
}

std::vector<std::uint8_t> decode_rs_interleaved_data(std::span<const std::uint8_t> coded, std::uint64_t total,
                                                     std::uint64_t codeword_count, std::uint64_t k,
                                                     std::int64_t compressed_size, std::int64_t decompressed_size) {
  const std::uint64_t compressed = compressed_size > 0 ? static_cast<std::uint64_t>(compressed_size) : 0;
  const bool stored = compressed_size == decompressed_size;
  const RsPageBuffers sizes =
      rs_page_buffers(coded.size(), total, codeword_count, k, compressed_size, decompressed_size);
  // 64 zero bytes after the data spare the decompressor a bounds test per byte at its end.
  std::vector<std::uint8_t> data(sizes.data + (stored ? 0 : 64), 0);
  // Codeword i's data start at i * k; reading by j then i walks the coded bytes in order.
  const std::uint64_t count = codeword_count;
  for (std::uint64_t j = 0; j < k; ++j) {
    const std::uint64_t row = j * count;
    if (row >= coded.size()) break;
    const std::uint64_t n = std::min<std::uint64_t>(count, coded.size() - row);
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::uint64_t at = i * k + j;
      if (at < sizes.data) data[at] = coded[row + i];  // false only past the last codeword's data
    }
  }
  if (stored) {
    data.resize(sizes.output);
    return data;
  }
  // Room first for a usual expansion of the data, and where the opcodes fill it, again with
  // sixteen times the room (they decode the same either way): what is allocated follows what
  // the data decode to, not the most they could.
  std::uint64_t room = std::min(sizes.output, kUsualExpansion * data.size());
  std::vector<std::uint8_t> out;
  std::uint64_t produced = 0;
  for (;;) {
    out.assign(room + 64, 0);
    produced = decompress_ac21(data, 0, compressed, out);
    if (produced < out.size() || room == sizes.output) break;
    room = std::min(sizes.output, kUsualExpansion * room);
  }
  out.resize(std::min(produced, sizes.output));
  return out;
}

std::array<std::uint8_t, kAc21HeaderDataBytes> deinterleave_ac21_file_header(
    std::span<const std::uint8_t, kAc21HeaderBlockBytes> block) {
  std::array<std::uint8_t, kAc21HeaderDataBytes> out{};
  for (std::size_t c = 0; c < 3; ++c)
    for (std::size_t j = 0; j < 239; ++j) out[c * 239 + j] = block[3 * j + c];
  return out;
}

}  // namespace quillmar
