#pragma once
// Lays data bytes out as the interleaved Reed-Solomon codewords of an R2007 page (parity
// bytes left zero), for synthetic R2007 files in tests.

#include <cstdint>
#include <vector>

namespace testing_support {

// The coded bytes of a page whose data are `data` (padded with zeros to a multiple of 8 and
// repeated `factor` times as the interleave multiplier asks): codeword count x 255 bytes.
inline std::vector<std::uint8_t> rs_interleave(const std::vector<std::uint8_t>& data, std::uint64_t k,
                                               std::uint64_t factor = 1) {
  const std::uint64_t aligned = (data.size() + 7) & ~std::uint64_t{7};
  const std::uint64_t total = aligned * factor;
  const std::uint64_t count = (total + k - 1) / k;
  std::vector<std::uint8_t> padded(total, 0);
  for (std::uint64_t i = 0; i < data.size(); ++i) padded[i] = data[i];
  std::vector<std::uint8_t> coded(count * 255, 0);
  for (std::uint64_t i = 0; i < count; ++i)
    for (std::uint64_t j = 0; j < k && i * k + j < total; ++j) coded[i + j * count] = padded[i * k + j];
  return coded;
}

}  // namespace testing_support
