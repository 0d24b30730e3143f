#pragma once
// Hashing of names for the document's name-keyed maps (table entries, classes).
//
// Names come from files, so a fixed hash would let a crafted drawing file thousands of colliding
// names into one bucket. Like the handle maps, the hash is keyed with the per-process random
// seed, drawn once: a forked child keeps its parent's, so a map keeps its hash all its life.

#include <cstddef>
#include <string_view>

namespace quillmar {

struct NameHash {
  std::size_t operator()(std::string_view name) const noexcept;
};

}  // namespace quillmar
