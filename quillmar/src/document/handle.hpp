#pragma once
#include <cstdint>

namespace quillmar {

// Identifier of a record in a drawing; 0 means none.
using Handle = std::uint64_t;

// The "not set" value of object handle fields whose defaults have all bits set (layout and
// table style references before anything is read into them).
inline constexpr Handle kUnsetHandle = ~Handle{0};

}  // namespace quillmar
