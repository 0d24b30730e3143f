#pragma once
// UTF-8 text measured and decoded into fixed-width characters, for making a Python str from the
// GeoJSON text without decoding it through a second full-size buffer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tolvane {

struct Utf8Summary {
  bool valid = true;            // well-formed UTF-8 (no overlong forms, surrogates or stray bytes)
  std::size_t characters = 0;   // code points, when valid
  std::uint32_t widest = 0x7F;  // the largest code point when valid and not ASCII, else 0x7F

  bool is_ascii() const { return valid && widest < 0x80; }
};

Utf8Summary summarize_utf8(std::string_view text);

// Writes the code points of valid UTF-8 `text` to `out` (one unit per code point; the unit must
// hold the widest of them). Returns the number written.
template <class Unit>
std::size_t decode_utf8(std::string_view text, Unit* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  Unit* o = out;
  while (p != end) {
    // Runs of ASCII sixteen bytes at a time, widened from a local copy (which the compiler
    // turns into a few vector moves: the copy cannot overlap the output).
    while (end - p >= 16) {
      unsigned char block[16];
      std::memcpy(block, p, 16);
      std::uint64_t words[2];
      std::memcpy(words, block, 16);
      if ((words[0] | words[1]) & 0x8080808080808080ULL) break;
      for (int i = 0; i < 16; ++i) o[i] = block[i];
      p += 16;
      o += 16;
    }
    if (p == end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      *o++ = c;
      ++p;
    } else if (c < 0xE0) {
      *o++ = static_cast<Unit>(((c & 0x1Fu) << 6) | (p[1] & 0x3Fu));
      p += 2;
    } else if (c < 0xF0) {
      *o++ = static_cast<Unit>(((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu));
      p += 3;
    } else {
      *o++ = static_cast<Unit>(((c & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu));
      p += 4;
    }
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace tolvane
