#include "document/table_key.hpp"

#include <algorithm>
#include <cstdint>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quillmar {

std::string table_key(std::string_view name) {
  // Most names are ASCII; their upper case needs no trip through UTF-16.
  bool ascii = true;
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  std::string key;
  if (ascii) {
    key.assign(name);
    for (char& c : key) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
  }
  // ICU counts in 32-bit lengths; no real name comes near the limit.
  const auto length = static_cast<int32_t>(std::min<std::size_t>(name.size(), INT32_MAX));
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), length));
  text.toUpper(icu::Locale::getRoot());
  text.toUTF8String(key);
  return key;
}

}  // namespace quillmar
