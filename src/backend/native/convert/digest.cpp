/*
 * Computes the SHA-256 of a byte span with OpenSSL's one-shot digest and returns it as 64
 * lower-case hex characters.
 */
#include <openssl/evp.h>

#include <stdexcept>

#include "pipeline.hpp"

namespace tolvane {

std::string sha256_hex(std::span<const std::uint8_t> data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1 || length != 32) {
    throw std::runtime_error("SHA-256 digest failed");  // only when libcrypto itself is broken
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  // Each byte becomes two characters, high nibble first; for example, 0xA3 gives "a3".
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

}  // namespace tolvane
