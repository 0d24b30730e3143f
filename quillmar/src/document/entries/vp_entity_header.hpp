#pragma once
#include <string>

#include "document/handle.hpp"

namespace quillmar {

// A VP_ENT_HDR table record: links a paper-space VIEWPORT entity into the header chain.
struct VpEntityHeader {
  std::string name;
  Handle handle = 0;
  bool flag = false;
  Handle viewport_handle = 0;
  Handle previous_handle = 0;
  Handle next_handle = 0;
};

}  // namespace quillmar
