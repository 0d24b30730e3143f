/*
 * Turns bytes into UTF-8 text: append_utf8 encodes one value, lossy_utf8 copies well-formed
 * sequences and replaces ill-formed ones, and utf16le_to_utf8 joins surrogate pairs before
 * encoding each value with append_utf8.
 */
#include "util/unicode.hpp"

namespace quillmar {

void append_utf8(std::string& out, char32_t c) {
  // The value picks 1 to 4 bytes; for 0xE9 the lead is 0xC0|3 = 0xC3 and the tail 0x80|0x29 =
  // 0xA9.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string lossy_utf8(std::span<const std::uint8_t> bytes) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    std::uint8_t b = bytes[i];
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Length of the sequence and the range its second byte must lie in.
    std::size_t len = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;
    // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF start no sequence and are replaced one byte each.
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      // Narrowing the second byte rules out overlong forms after E0 and F0, surrogates after ED
      // and values above U+10FFFF after F4.
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    }
    if (len == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j < len && i + j < n; ++j) {
      std::uint8_t c = bytes[i + j];
      std::uint8_t min = j == 1 ? lo : 0x80, max = j == 1 ? hi : 0xBF;
      if (c < min || c > max) break;
    }
    // The first out-of-range byte is not consumed, so E2 82 followed by A gives one replacement,
    // then the A on its own.
    if (j == len) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), len);
    } else {
      out += kReplacement;  // the maximal subpart [i, i + j) is replaced as one
    }
    i += j;
  }
  return out;
}

std::string utf16le_to_utf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  const std::size_t units = bytes.size() / 2;
  out.reserve(units);
  auto unit = [&](std::size_t k) -> char32_t { return bytes[2 * k] | (bytes[2 * k + 1] << 8); };
  for (std::size_t k = 0; k < units; ++k) {
    char32_t u = unit(k);
    // A high surrogate pairs only with a following low one; D83D then DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      char32_t v = unit(k + 1);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++k;
        continue;
      }
    }
    append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : u);
  }
  return out;
}

}  // namespace quillmar
