/*
 * Turns the raw text bytes of a drawing into UTF-8. decode_dwg_text is the full path: a byte-order
 * mark overrides the given encoding, and decode_text sends the bytes to the UTF-8, UTF-16, Johab,
 * double-byte or single-byte decoder, the last two reading tables from code_page_tables. The
 * \U+XXXX escapes in the result are then replaced by the characters they name. Every decoder
 * appends to one output string, mostly through append_utf8, and malformed input never stops
 * decoding: it becomes U+FFFD and the scan goes on.
 */
#include "io/dxf/text_decoding.hpp"

#include "io/dxf/code_page_tables.hpp"
#include "io/dxf/johab.hpp"

namespace quillmar {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_ascii(std::span<const std::uint8_t> bytes) {
  // Bits are ORed so one comparison decides; an empty span counts as ASCII and yields an empty
  // string.
  std::uint8_t any = 0;
  for (const std::uint8_t b : bytes) any |= b;
  return any < 0x80;
}

void append_ascii(std::string& out, std::span<const std::uint8_t> bytes) {
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void decode_single_byte(TextEncoding encoding, std::span<const std::uint8_t> bytes, std::string& out) {
  // A non-single-byte encoding gets the windows-1252 table here, so an unexpected encoding still
  // decodes.
  const auto& table = code_page_tables::single_byte_table(encoding).characters;
  for (const std::uint8_t b : bytes) {
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      append_utf8(out, table[b]);
    }
  }
}

// A lead byte whose trail is not assigned gives one U+FFFD; an ASCII trail is then read as
// a character of its own.
void decode_double_byte(TextEncoding encoding, std::span<const std::uint8_t> bytes, std::string& out) {
  const auto& table = code_page_tables::double_byte_table(encoding);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t b = bytes[i];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
    } else if (table.single[b] != 0) {
      append_utf8(out, table.single[b]);
      ++i;
    } else if (table.is_lead[b] && i + 1 < bytes.size()) {
      const std::uint8_t trail = bytes[i + 1];
      const char16_t c = table.pair(b, trail);
      append_utf8(out, c != 0 ? c : kReplacement);
      // On an unassigned pair a high trail is consumed with the lead, but an ASCII trail is left
      // for the next round, so a lead followed by 'A' gives U+FFFD then 'A'.
      i += (c != 0 || trail >= 0x80) ? 2 : 1;
    } else {
      // Reached by a high byte that is neither a character nor a lead, and by a lead in the last
      // position.
      append_utf8(out, kReplacement);
      ++i;
    }
  }
}

// UTF-8 with each maximal malformed subpart replaced by one U+FFFD.
void decode_utf8(std::span<const std::uint8_t> bytes, std::string& out) {
  // needed and seen count continuation bytes; lower and upper narrow the first continuation after
  // E0, ED, F0 and F4, which rejects overlong forms, surrogates and values above U+10FFFF.
  int needed = 0;
  int seen = 0;
  std::uint8_t lower = 0x80;
  std::uint8_t upper = 0xBF;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    if (needed == 0) {
      start = i;
      if (b < 0x80) {
        out.push_back(static_cast<char>(b));
      } else if (b >= 0xC2 && b <= 0xDF) {
        needed = 1;
      } else if (b >= 0xE0 && b <= 0xEF) {
        if (b == 0xE0) lower = 0xA0;
        if (b == 0xED) upper = 0x9F;
        needed = 2;
      } else if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) lower = 0x90;
        if (b == 0xF4) upper = 0x8F;
        needed = 3;
      } else {
        // C0, C1, F5..FF and a stray continuation byte each give one U+FFFD.
        append_utf8(out, kReplacement);
      }
      continue;
    }
    // A byte outside the allowed range ends the malformed subpart with one U+FFFD, and the byte is
    // examined again as a possible start; e.g. E2 41 gives U+FFFD then 'A'.
    if (b < lower || b > upper) {
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      append_utf8(out, kReplacement);
      --i;  // the byte starts the next character
      continue;
    }
    // Only the first continuation has narrowed bounds; the later ones use 80..BF.
    lower = 0x80;
    upper = 0xBF;
    if (++seen == needed) {
      // A valid sequence is copied as it is.
      out.append(reinterpret_cast<const char*>(bytes.data() + start), i + 1 - start);
      needed = seen = 0;
    }
  }
  // Input that ends inside a sequence gives one U+FFFD for the unfinished part.
  if (needed != 0) append_utf8(out, kReplacement);
}

void decode_utf16(std::span<const std::uint8_t> bytes, bool big_endian, std::string& out) {
  // An odd trailing byte belongs to no unit and is reported after the loop.
  const std::size_t units = bytes.size() / 2;
  auto unit_at = [&](std::size_t k) -> char16_t {
    const std::uint8_t a = bytes[2 * k];
    const std::uint8_t b = bytes[2 * k + 1];
    return static_cast<char16_t>(big_endian ? (a << 8) | b : (b << 8) | a);
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char16_t u = unit_at(k);
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const char16_t low = unit_at(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
        ++k;
      } else {
        append_utf8(out, kReplacement);
      }
    } else {
      append_utf8(out, u);  // a lone surrogate appends U+FFFD
    }
  }
  if (bytes.size() % 2 != 0) append_utf8(out, kReplacement);
}

bool starts_with(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix) {
  if (bytes.size() < prefix.size()) return false;
  std::size_t i = 0;
  for (const std::uint8_t p : prefix) {
    if (bytes[i++] != p) return false;
  }
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// True when at least seven bytes remain from j and they begin with a backslash, 'U' and '+'; the
// digits are checked by parse_unicode_escape.
bool is_escape_at(std::string_view text, std::size_t j) {
  return text.size() - j >= 7 && text[j] == '\\' && text[j + 1] == 'U' && text[j + 2] == '+';
}

}  // namespace

void append_utf8(std::string& out, char32_t c) {
  // Surrogates and values above U+10FFFF become U+FFFD, so callers may pass unchecked values.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
  // Byte count by range: below 0x80 one byte, below 0x800 two, below 0x10000 three, otherwise
  // four.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string decode_text(TextEncoding encoding, std::span<const std::uint8_t> bytes) {
  std::string out;
  const bool wide = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
  // UTF-16 must skip the fast path: bytes that are all below 0x80 still form two-byte units, so 41
  // 00 is one 'A', not 'A' and a NUL.
  if (!wide && is_ascii(bytes)) {
    append_ascii(out, bytes);
    return out;
  }
  out.reserve(bytes.size());
  if (encoding == TextEncoding::Utf8) {
    decode_utf8(bytes, out);
  } else if (wide) {
    decode_utf16(bytes, encoding == TextEncoding::Utf16Be, out);
  } else if (encoding == TextEncoding::Johab) {
    decode_johab(bytes, out);
  } else if (code_page_tables::is_double_byte(encoding)) {
    decode_double_byte(encoding, bytes, out);
  } else {
    decode_single_byte(encoding, bytes, out);
  }
  return out;
}

std::string decode_utf16le(std::span<const std::uint8_t> bytes) {
  return decode_text(TextEncoding::Utf16Le, bytes);
}

std::string decode_with_byte_order_mark(TextEncoding encoding, std::span<const std::uint8_t> bytes) {
  // A mark overrides the caller's encoding and is stripped; the three-byte UTF-8 mark is tested
  // before the two-byte UTF-16 marks.
  if (starts_with(bytes, {0xEF, 0xBB, 0xBF})) return decode_text(TextEncoding::Utf8, bytes.subspan(3));
  if (starts_with(bytes, {0xFF, 0xFE})) return decode_text(TextEncoding::Utf16Le, bytes.subspan(2));
  if (starts_with(bytes, {0xFE, 0xFF})) return decode_text(TextEncoding::Utf16Be, bytes.subspan(2));
  return decode_text(encoding, bytes);
}

std::string decode_dwg_text(TextEncoding encoding, std::span<const std::uint8_t> bytes) {
  // Escapes are replaced after decoding, so they are found as ASCII text whatever the source
  // encoding.
  return unescape_unicode_sequences(decode_with_byte_order_mark(encoding, bytes));
}

std::optional<std::uint16_t> parse_unicode_escape(std::string_view characters, std::size_t start) {
  // Four characters must remain from start; the first test also keeps a start past the end from
  // underflowing the subtraction.
  if (start > characters.size() || characters.size() - start < 4) return std::nullopt;
  std::string_view digits = characters.substr(start, 4);
  if (digits.front() == '+') digits.remove_prefix(1);
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    // At most four hex digits are read, so the value fits in 16 bits before the cast.
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::uint16_t>(value);
}

std::string unescape_unicode_sequences(std::string text) {
  // Text without any escape is returned unchanged.
  if (text.find("\\U+") == std::string::npos) return text;
  // Works on the UTF-8 bytes: an escape is ASCII throughout, so where one is valid its seven
  // bytes are seven characters, and where a multi-byte character interferes it is invalid
  // either way.
  std::string out;
  out.reserve(text.size());
  const std::string_view view = text;
  std::size_t j = 0;
  while (j < view.size()) {
    if (is_escape_at(view, j)) {
      if (const auto v = parse_unicode_escape(view, j + 3)) {
        // A high-surrogate escape followed directly by a low-surrogate escape is joined into one
        // character over 14 bytes, so \U+D83D\U+DE00 gives U+1F600.
        if (*v >= 0xD800 && *v <= 0xDBFF && is_escape_at(view, j + 7) && view.size() - j >= 14) {
          const auto w = parse_unicode_escape(view, j + 10);
          if (w && *w >= 0xDC00 && *w <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((static_cast<char32_t>(*v) - 0xD800) << 10) + (*w - 0xDC00));
            j += 14;
            continue;
          }
        }
        // A surrogate escape without a partner is consumed and produces nothing.
        if (*v < 0xD800 || *v > 0xDFFF) append_utf8(out, *v);
        j += 7;
        continue;
      }
    }
    // Anything that is not a valid escape, including \U+ with bad digits, is copied byte by byte.
    out.push_back(view[j]);
    ++j;
  }
  return out;
}

}  // namespace quillmar
