#include "document/name_hash.hpp"

#include <cstdint>
#include <span>

#include "document/handle_hash.hpp"
#include "util/siphash.hpp"

namespace quillmar {

std::size_t NameHash::operator()(std::string_view name) const noexcept {
  // SipHash takes a 128-bit key: the seed and the seed mixed (a function of the seed alone).
  static const std::uint64_t k1 = HandleHash{}(0);
  SipHasher13 hasher(handle_hash_seed(), k1);
  hasher.write(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
  return static_cast<std::size_t>(hasher.finish());
}

}  // namespace quillmar
