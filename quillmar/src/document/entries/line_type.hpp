#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// One dash of a linetype pattern, with its optional shape or text.
struct LineTypeElement {
  double length = 0.0;  // negative for a gap
  std::int16_t shape_number = 0;
  Vector2D offset;
  double scale = 0.0;
  double rotation = 0.0;
  std::int16_t shape_flags = 0;
  std::optional<std::string> text;
  Handle style_handle = 0;  // shape file or text style
};

// An LTYPE table record.
struct LineType {
  std::string name;
  std::string description;
  std::vector<LineTypeElement> elements;
  Handle handle = 0;
  double pattern_length = 0.0;
  char32_t alignment = U'A';
  std::uint8_t flags = 0;
  bool xref_dependent = false;
};

}  // namespace quillmar
