#pragma once
// Hashing of handles for the document's handle-keyed maps.
//
// Handles come from files, so an identity hash would let a crafted drawing pile every handle
// into one bucket. The mixer is keyed with a per-process random seed.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "document/handle.hpp"

namespace quillmar {

// Draws a random key; handle_hash_seed keeps the first one.
std::uint64_t draw_handle_hash_seed();

// The process-wide random key, drawn once on first use (inline: every hash reads it).
inline std::uint64_t handle_hash_seed() {
  static const std::uint64_t seed = draw_handle_hash_seed();
  return seed;
}

struct HandleHash {
  std::size_t operator()(Handle handle) const noexcept {
    // splitmix64 finaliser over the keyed value
    std::uint64_t z = handle ^ handle_hash_seed();
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(z ^ (z >> 31));
  }
};

// A hash map keyed by handle.
template <class V>
using HandleMap = std::unordered_map<Handle, V, HandleHash>;

}  // namespace quillmar
