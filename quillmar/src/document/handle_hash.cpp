#include "document/handle_hash.hpp"

#include <random>

namespace quillmar {

std::uint64_t handle_hash_seed() {
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }();
  return seed;
}

}  // namespace quillmar
