#include "utf8_text.hpp"

#include <algorithm>
#include <cstring>

namespace tolvane {

Utf8Summary summarize_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  Utf8Summary out;
  std::uint32_t widest = 0x7F;
  std::size_t continuation = 0;  // bytes that do not start a character
  while (p != end) {
    // Runs of ASCII eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ULL) break;
      p += 8;
    }
    if (p == end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // The lead byte gives the length and the allowed range of the second byte (no overlong
    // forms, no surrogates, nothing above U+10FFFF).
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return {false, 0, 0};
    }
    if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) return {false, 0, 0};
    std::uint32_t code = c & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return {false, 0, 0};
      code = (code << 6) | (p[i] & 0x3Fu);
    }
    widest = std::max(widest, code);
    continuation += length - 1;
    p += length;
  }
  out.characters = text.size() - continuation;
  out.widest = widest;
  return out;
}

}  // namespace tolvane
