#pragma once
#include <cstdint>
#include <string>

namespace quillmar {

inline constexpr std::uint16_t kEntityClassId = 0x1F2;
inline constexpr std::uint16_t kObjectClassId = 0x1F3;

// One DXF class of a drawing: the record types beyond the fixed ones, numbered 500 and up.
struct ClassRecord {
  std::string dxf_name;        // for example "LAYOUT"
  std::string cpp_class_name;  // for example "AcDbLayout"
  std::string application_name = "ObjectDBX Classes";
  std::uint32_t instance_count = 0;       // R2004+
  std::uint32_t dwg_version = 0;          // R2004+
  std::uint32_t maintenance_version = 0;  // R2004+
  std::uint32_t reserved1 = 0;            // the last two values of an R2004+ class entry, as read
  std::uint32_t reserved2 = 0;
  std::uint16_t proxy_flags = 0;
  std::int16_t class_number = 0;  // assigned when added without one
  std::uint16_t item_class_id = kObjectClassId;
  bool was_zombie = false;
  bool is_entity = false;

  // An object class of the given names with every other value at its default.
  static ClassRecord make(std::string dxf_name, std::string cpp_class_name) {
    ClassRecord record;
    record.dxf_name = std::move(dxf_name);
    record.cpp_class_name = std::move(cpp_class_name);
    return record;
  }
};

}  // namespace quillmar
