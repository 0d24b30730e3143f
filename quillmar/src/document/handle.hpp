#pragma once
#include <cstdint>
#include <optional>

namespace quillmar {

// Identifier of a record in a drawing; 0 means none.
using Handle = std::uint64_t;

// The "not set" value of object handle fields whose defaults have all bits set (layout and
// table style references before anything is read into them).
inline constexpr Handle kUnsetHandle = ~Handle{0};

// An optional handle as records store one: 0 means absent.
inline std::optional<Handle> present_when_non_zero(Handle handle) {
  return handle != 0 ? std::optional<Handle>(handle) : std::nullopt;
}

}  // namespace quillmar
