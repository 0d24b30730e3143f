#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/handle.hpp"

namespace quillmar {

struct DictionaryEntry {
  std::string name;
  Handle handle = 0;
  friend bool operator==(const DictionaryEntry&, const DictionaryEntry&) = default;
};

// A DICTIONARY object: names mapped to object handles, in file order.
struct Dictionary {
  std::vector<DictionaryEntry> entries;
  std::uint16_t cloning_flag = 0;
  bool hard_owner = false;
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
