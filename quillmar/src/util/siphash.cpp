/*
 * Implements SipHasher13: the constructor mixes the key into four state words, write packs bytes
 * little-endian into an 8-byte tail and compresses each full word with one round, and finish works
 * on a copy of the state to add the final block and three more rounds.
 */
#include "util/siphash.hpp"

#include <bit>

namespace quillmar {

namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
};

}  // namespace

// Key words xored with the standard SipHash initialisation constants.
SipHasher13::SipHasher13(std::uint64_t k0, std::uint64_t k1)
    : v0_(k0 ^ 0x736f6d6570736575ULL),
      v1_(k1 ^ 0x646f72616e646f6dULL),
      v2_(k0 ^ 0x6c7967656e657261ULL),
      v3_(k1 ^ 0x7465646279746573ULL) {}

void SipHasher13::compress(std::uint64_t m) {
  State s{v0_, v1_, v2_, v3_ ^ m};
  s.round();
  v0_ = s.v0 ^ m;
  v1_ = s.v1;
  v2_ = s.v2;
  v3_ = s.v3;
}

void SipHasher13::write(std::span<const std::uint8_t> bytes) {
  length_ += bytes.size();
  for (const std::uint8_t b : bytes) {
    tail_ |= std::uint64_t{b} << (8 * tail_size_);
    if (++tail_size_ == 8) {
      compress(tail_);
      tail_ = 0;
      tail_size_ = 0;
    }
  }
}

void SipHasher13::write_u64(std::uint64_t value) {
  std::uint8_t bytes[8];
  for (int k = 0; k < 8; ++k) bytes[k] = static_cast<std::uint8_t>(value >> (8 * k));
  write(bytes);
}

std::uint64_t SipHasher13::finish() const {
  // The pending bytes plus the length's low byte on top; for the 3 bytes {1,2,3} this is
  // 0x0300000000030201.
  const std::uint64_t last = tail_ | (length_ << 56);
  State s{v0_, v1_, v2_, v3_ ^ last};
  s.round();
  s.v0 ^= last;
  s.v2 ^= 0xFF;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace quillmar
