#pragma once
// SipHash-1-3 (one compression round, three finalisation rounds): a keyed 64-bit hash, fed in
// pieces. The reader digests attached ACIS data with it under the zero key.

#include <cstdint>
#include <span>

namespace quillmar {

class SipHasher13 {
 public:
  explicit SipHasher13(std::uint64_t k0 = 0, std::uint64_t k1 = 0);

  void write(std::span<const std::uint8_t> bytes);
  void write_u64(std::uint64_t value);  // its 8 bytes, little-endian
  // The hash of everything written; the hasher can take more afterwards.
  std::uint64_t finish() const;

 private:
  void compress(std::uint64_t m);

  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;       // bytes not yet compressed, little-endian
  std::uint32_t tail_size_ = 0;  // 0 to 7
  std::uint64_t length_ = 0;     // bytes written, modulo 2^64
};

}  // namespace quillmar
