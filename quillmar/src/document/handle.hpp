#pragma once
#include <cstdint>

namespace quillmar {

// Identifier of a record in a drawing; 0 means none.
using Handle = std::uint64_t;

}  // namespace quillmar
