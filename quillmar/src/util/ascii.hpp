#pragma once
// ASCII letter case, as the format compares its fixed names (other bytes compare as they are).

#include <algorithm>
#include <string_view>

namespace quillmar {

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool equals_ascii_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

}  // namespace quillmar
