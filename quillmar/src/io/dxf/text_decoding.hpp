#pragma once
// Decoding of the byte strings of a drawing into UTF-8 text.
//
// Decoding is lossy and never fails: a malformed or unassigned sequence becomes U+FFFD.
// Any thread may decode at any time (the page tables are immutable once built).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/dxf/code_page.hpp"

namespace quillmar {

// Appends one character as UTF-8 (a surrogate or a value above U+10FFFF appends U+FFFD).
void append_utf8(std::string& out, char32_t c);

// The bytes decoded with the encoding, U+0000 kept.
std::string decode_text(TextEncoding encoding, std::span<const std::uint8_t> bytes);

// UTF-16 little-endian code units (an odd last byte and unpaired surrogates give U+FFFD).
std::string decode_utf16le(std::span<const std::uint8_t> bytes);

// A leading byte-order mark chooses the decoding: EF BB BF UTF-8, FF FE UTF-16LE, FE FF
// UTF-16BE (the mark itself dropped); without one the bytes are decoded with `encoding`.
// U+0000 is kept.
std::string decode_with_byte_order_mark(TextEncoding encoding, std::span<const std::uint8_t> bytes);

// The byte-order-mark rule followed by `unescape_unicode_sequences`; U+0000 is kept.
std::string decode_dwg_text(TextEncoding encoding, std::span<const std::uint8_t> bytes);

// Replaces every "\U+XXXX" escape by its character; a high and a low surrogate escape in a
// row make one character, an unpaired surrogate escape is dropped, anything malformed stays.
std::string unescape_unicode_sequences(std::string text);

// The 16-bit hexadecimal value of the four characters at `start` ("+" allowed first), or none.
std::optional<std::uint16_t> parse_unicode_escape(std::string_view characters, std::size_t start);

}  // namespace quillmar
