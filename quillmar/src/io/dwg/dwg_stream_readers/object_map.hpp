#pragma once
// Where each record of the objects section starts: handle to byte offset.

#include <cstdint>
#include <unordered_map>

#include "document/handle.hpp"

namespace quillmar {

// Handle to the signed byte offset of its record; iteration order carries no meaning.
using ObjectMap = std::unordered_map<Handle, std::int64_t>;

}  // namespace quillmar
