#pragma once
#include "document/handle.hpp"

namespace quillmar {

// An ACDBPLACEHOLDER object: holds nothing but its place (the "Normal" plot style name).
struct AcDbPlaceHolder {
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
