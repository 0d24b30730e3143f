#pragma once
#include <string>

#include "document/color.hpp"
#include "document/handle.hpp"

namespace quillmar {

// A DBCOLOR object: a named colour of a colour book.
struct DbColor {
  Color color;
  std::string color_name;
  std::string book_name;
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
