#pragma once
#include <cstdint>
#include <string>

#include "document/handle.hpp"

namespace quillmar {

// A DICTIONARYVAR object: one named drawing setting (its name is its entry in the owning
// dictionary).
struct DictionaryVar {
  std::string value;
  std::string name;
  Handle handle = 0;
  Handle owner_handle = 0;
  std::uint16_t schema_number = 0;

  static DictionaryVar make(std::string value) {
    DictionaryVar var;
    var.value = std::move(value);
    return var;
  }
};

}  // namespace quillmar
