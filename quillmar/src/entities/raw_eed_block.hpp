#pragma once
#include <cstdint>
#include <vector>

#include "document/handle.hpp"

namespace quillmar {

// One undecoded extended-data block of a record: the APPID record that owns it and its bytes
// exactly as stored.
struct RawEedBlock {
  Handle application_handle = 0;
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const RawEedBlock&, const RawEedBlock&) = default;
};

}  // namespace quillmar
