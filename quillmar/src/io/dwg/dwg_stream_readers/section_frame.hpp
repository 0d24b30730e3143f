#pragma once
// What the classes and header sections share in their frame: a 16-byte sentinel, a 32-bit
// data size and, in later files, a second size word before the data.

#include <cstdint>

#include "document/dwg_version.hpp"

namespace quillmar {

// Whether the section keeps the second size word, so that its data start at byte 24 rather
// than 20: R2018 always, R2010 and R2013 from maintenance version 4.
constexpr bool has_extended_section_size(DwgVersion version, std::uint8_t maintenance_version) {
  if (version == DwgVersion::AC1032) return true;
  return (version == DwgVersion::AC1024 || version == DwgVersion::AC1027) && maintenance_version >= 4;
}

// Where the section's data start.
constexpr std::uint64_t section_data_offset(DwgVersion version, std::uint8_t maintenance_version) {
  return has_extended_section_size(version, maintenance_version) ? 24 : 20;
}

}  // namespace quillmar
