#pragma once
#include <cstdint>
#include <string>

#include "document/handle.hpp"

namespace quillmar {

// A STYLE table record (text styles and shape files).
struct TextStyle {
  std::string name;
  std::string font_file;
  std::string big_font_file;
  std::string font_family;  // TrueType family name
  Handle handle = 0;
  double fixed_height = 0.0;  // 0: not fixed
  double width_factor = 1.0;
  double oblique_angle = 0.0;
  double last_height = 2.5;
  std::uint16_t flags = 0;              // shape file, vertical
  std::uint8_t generation_flags = 0;    // backwards, upside down
  bool xref_dependent = false;
  bool annotative = false;
};

}  // namespace quillmar
