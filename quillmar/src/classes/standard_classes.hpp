#pragma once
#include <cstdint>
#include <span>

namespace quillmar {

class ClassCollection;

// One row of the standard class table that every new drawing declares.
struct StandardClassRow {
  const char* dxf_name;
  const char* cpp_class_name;
  const char* application_name;
  std::uint16_t proxy_flags;
  bool is_entity;
};

// The 260 rows in table order.
std::span<const StandardClassRow> standard_class_rows();

// Adds the six classes a new drawing needs first (numbered 500 to 505), then every row of the
// standard table whose name is not present yet: 260 records numbered 500 to 759 in all.
void add_standard_classes(ClassCollection& classes);

}  // namespace quillmar
