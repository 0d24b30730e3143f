#pragma once
#include <string>

#include "document/handle.hpp"

namespace quillmar {

// An APPID table record: a registered application name.
struct AppId {
  std::string name;
  Handle handle = 0;
};

}  // namespace quillmar
