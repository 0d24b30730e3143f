#pragma once
#include <cstdint>
#include <string>

#include "document/handle.hpp"

namespace quillmar {

enum class UnderlayKind : std::uint8_t { Pdf = 0, Dwf = 1, Dgn = 2 };

// A PDFDEFINITION, DWFDEFINITION or DGNDEFINITION object: the file an underlay shows.
struct UnderlayDefinition {
  std::string file_path;
  std::string name;  // the sheet or page
  UnderlayKind kind = UnderlayKind::Pdf;
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
