/*
 * Checks and trims UTF-8 text with one decoder: decode_at validates a single sequence and yields
 * its value, is_valid_utf8 walks the text with it, and the white-space helpers compare decoded
 * values against a fixed list, so ill-formed bytes never count as space.
 */
#include "util/utf8.hpp"

#include <cstdint>

namespace quillmar {

namespace {

std::uint8_t byte_at(std::string_view text, std::size_t pos) { return static_cast<std::uint8_t>(text[pos]); }

// The length of the well-formed sequence at `pos`, or 0; its value in `value`.
std::size_t decode_at(std::string_view text, std::size_t pos, char32_t& value) {
  // The caller must pass pos below text.size(); unicode_space_at checks this and is_valid_utf8's
  // loop bound keeps it.
  const std::size_t left = text.size() - pos;
  const std::uint8_t b0 = byte_at(text, pos);
  if (b0 < 0x80) {
    value = b0;
    return 1;
  }
  std::size_t length = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, min = 0x80, value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, min = 0x800, value = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, min = 0x10000, value = b0 & 0x07;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const std::uint8_t b = byte_at(text, pos + k);
    if ((b & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  // Overlong forms fail by value, so E0 80 80 decodes to 0, below the 0x800 minimum; E2 80 83
  // gives 0x2003 with length 3.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

bool is_space_value(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  char32_t value = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    if (byte_at(text, pos) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t length = decode_at(text, pos, value);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::size_t unicode_space_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  char32_t value = 0;
  const std::size_t length = decode_at(text, pos, value);
  return length != 0 && is_space_value(value) ? length : 0;
}

std::size_t unicode_space_before(std::string_view text, std::size_t end) {
  // White space is at most three bytes long.
  for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
    // Each candidate start must decode to a space ending exactly at end; a start inside a longer
    // character fails, since continuation bytes never lead.
    if (unicode_space_at(text, end - length) == length) return length;
  }
  return 0;
}

std::string_view trim_unicode_space_start(std::string_view text) {
  std::size_t pos = 0;
  while (const std::size_t n = unicode_space_at(text, pos)) pos += n;
  return text.substr(pos);
}

std::string_view trim_unicode_space(std::string_view text) {
  // The end is trimmed on what the start trim left, so an all-space text comes out empty with end
  // at 0.
  text = trim_unicode_space_start(text);
  std::size_t end = text.size();
  while (const std::size_t n = unicode_space_before(text, end)) end -= n;
  return text.substr(0, end);
}

std::string_view UnicodeSpaceTokens::next() {
  while (const std::size_t n = unicode_space_at(text_, pos_)) pos_ += n;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && unicode_space_at(text_, pos_) == 0) ++pos_;
  return text_.substr(start, pos_ - start);
}

}  // namespace quillmar
