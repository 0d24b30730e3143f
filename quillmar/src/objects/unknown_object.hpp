#pragma once
#include <string>

#include "document/handle.hpp"

namespace quillmar {

// An object record of a class that no reader understands, kept by its class DXF name.
struct UnknownObject {
  std::string class_name;
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
