#pragma once
#include <vector>

#include "document/handle.hpp"

namespace quillmar {

// A FIELDLIST object: the FIELD objects of a drawing.
struct FieldList {
  std::vector<Handle> field_handles;
  bool list_flag = false;
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
