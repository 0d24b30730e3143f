#pragma once
#include <optional>
#include <vector>

#include "document/handle.hpp"
#include "entities/table_content.hpp"

namespace quillmar {

// A TABLECONTENT object: the grid of a table kept apart from any table entity. Its table style
// handle is absent when the record stores 0.
struct TableContentObject {
  TableContent content;
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
};

}  // namespace quillmar
