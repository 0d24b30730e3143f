#pragma once
#include <string>
#include <vector>

#include "document/handle.hpp"

namespace quillmar {

// A GROUP object: a named selection of entities.
struct Group {
  // The entry name of the owning dictionary; empty until the builder names it.
  std::string name;
  std::string description;
  std::vector<Handle> entity_handles;
  Handle handle = 0;
  Handle owner_handle = 0;
  bool unnamed = false;
  bool selectable = false;
};

}  // namespace quillmar
