#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar {

// The version code of a drawing, by its tag. The numeric order is the version order.
enum class DwgVersion : std::uint8_t {
  Unknown = 0,
  AC1012 = 1,  // R13
  AC1014 = 2,  // R14
  AC1015 = 3,  // R2000
  AC1018 = 4,  // R2004
  AC1021 = 5,  // R2007
  AC1024 = 6,  // R2010
  AC1027 = 7,  // R2013
  AC1032 = 8,  // R2018
};

// "Unknown", "AC1012", ..., "AC1032"; a code outside 0..8 writes "Unknown".
std::string_view version_name(DwgVersion version);
inline void write_name(DwgVersion version, std::string& sink) { sink += version_name(version); }

}  // namespace quillmar
