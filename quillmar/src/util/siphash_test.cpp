// SipHash-1-3 against libcrypto's SipHash with one compression and three finalisation rounds.

#include "util/siphash.hpp"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace quillmar {
namespace {

// Computes the reference value through the OpenSSL EVP_MAC interface; EXPECT_EQ failures are
// reported without returning, so the contexts are still freed.
std::uint64_t libcrypto_siphash13(const std::vector<std::uint8_t>& message, std::uint64_t k0, std::uint64_t k1) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
  unsigned char key[16];
  // The 16-byte key is k0 then k1, each little-endian, which matches how the constructor takes its
  // two words.
  for (int k = 0; k < 8; ++k) {
    key[k] = static_cast<unsigned char>(k0 >> (8 * k));
    key[8 + k] = static_cast<unsigned char>(k1 >> (8 * k));
  }
  // One compression and three finalisation rounds with an 8-byte tag select SipHash-1-3 with a
  // 64-bit result.
  unsigned int c_rounds = 1, d_rounds = 3;
  size_t size = 8;
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
      OSSL_PARAM_construct_end(),
  };
  EXPECT_EQ(EVP_MAC_init(ctx, key, sizeof key, params), 1);
  EXPECT_EQ(EVP_MAC_update(ctx, message.data(), message.size()), 1);
  unsigned char out[8] = {};
  size_t written = 0;
  EXPECT_EQ(EVP_MAC_final(ctx, out, &written, sizeof out), 1);
  EXPECT_EQ(written, 8u);
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  std::uint64_t value = 0;
  // The tag is read back as a little-endian word to compare with finish.
  for (int k = 0; k < 8; ++k) value |= std::uint64_t{out[k]} << (8 * k);
  return value;
}

TEST(SipHash13, MatchesLibcrypto) {
  // Lengths around 8 cover the empty input, a partial tail, exact word boundaries and one byte
  // past them.
  for (const std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 63u, 64u, 1000u}) {
    std::vector<std::uint8_t> message(length);
    for (std::size_t i = 0; i < length; ++i) message[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (const auto& [k0, k1] : {std::pair<std::uint64_t, std::uint64_t>{0, 0}, {0x0706050403020100, 0x0F0E0D0C0B0A0908}}) {
      SCOPED_TRACE(testing::Message() << "length " << length << " key " << k0);
      // Fed whole and in uneven pieces.
      SipHasher13 whole(k0, k1);
      whole.write(message);
      SipHasher13 pieces(k0, k1);
      // Pieces of 3 bytes never line up with 8-byte words, so the tail must carry across calls.
      for (std::size_t at = 0; at < length; at += 3) pieces.write(std::span(message).subspan(at, std::min<std::size_t>(3, length - at)));
      const std::uint64_t expected = libcrypto_siphash13(message, k0, k1);
      EXPECT_EQ(whole.finish(), expected);
      EXPECT_EQ(pieces.finish(), expected);
    }
  }
  // The digest of attached ACIS data: the length as 8 bytes, then the bytes.
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  SipHasher13 hasher;
  // write_u64 gives 3,0,0,0,0,0,0,0, so this must equal hashing the 11-byte concatenation.
  hasher.write_u64(bytes.size());
  hasher.write(bytes);
  EXPECT_EQ(hasher.finish(), libcrypto_siphash13({3, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}, 0, 0));
}

}  // namespace
}  // namespace quillmar
