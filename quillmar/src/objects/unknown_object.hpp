#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"

namespace quillmar {

// An object record of a class that no reader understands, kept by its class DXF name with its
// bytes so that nothing of the drawing silently disappears.
struct UnknownObject {
  std::string class_name;
  Handle handle = 0;
  Handle owner_handle = 0;
  // A copy of the record's bytes (empty for objects the library made itself).
  std::vector<std::uint8_t> raw_data;
  // The size of the record's handle stream in bits (AC1024 and later; 0 before).
  std::uint64_t handle_stream_bits = 0;
  // The version of the drawing the record came from.
  DwgVersion version = DwgVersion::Unknown;
};

}  // namespace quillmar
