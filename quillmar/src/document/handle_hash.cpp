/*
 * Draws the random key that seeds the handle hash.
 */
#include "document/handle_hash.hpp"

#include <random>

namespace quillmar {

std::uint64_t draw_handle_hash_seed() {
  std::random_device device;
  // Two draws fill the high and low halves of the 64-bit key.
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace quillmar
