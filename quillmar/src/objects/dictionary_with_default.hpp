#pragma once
#include <cstdint>
#include <vector>

#include "document/handle.hpp"
#include "objects/dictionary.hpp"

namespace quillmar {

// An ACDBDICTIONARYWDFLT object: a dictionary with a default entry.
struct DictionaryWithDefault {
  std::vector<DictionaryEntry> entries;
  Handle handle = 0;
  Handle owner_handle = 0;
  Handle default_entry_handle = 0;
  std::uint16_t cloning_flag = 0;
  bool hard_owner = false;
};

}  // namespace quillmar
