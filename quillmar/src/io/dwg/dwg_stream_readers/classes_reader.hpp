#pragma once
// The classes section ("AcDb:Classes"): the drawing's DXF classes, the record types numbered
// 500 and up that object records name by their class number.

#include <cstdint>
#include <span>

#include "classes/class_collection.hpp"
#include "document/dwg_error.hpp"
#include "document/dwg_version.hpp"
#include "io/dxf/code_page.hpp"

namespace quillmar {

// The 16 bytes that open the section.
inline constexpr std::uint8_t kClassesSectionSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                                             0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

// Reads the section's classes in file order. `maintenance_version` is the file header's; it
// decides, for R2010 and R2013, whether a second size word precedes the class data. Fails on
// an unknown version, a section too short or without its sentinel, and class data that do not
// fit the section; a damaged class list ends early instead.
DwgResult<ClassCollection> read_classes_section(std::span<const std::uint8_t> section, DwgVersion version,
                                                std::uint8_t maintenance_version, TextEncoding encoding);

}  // namespace quillmar
