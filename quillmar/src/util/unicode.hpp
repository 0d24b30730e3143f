#pragma once
// Byte strings to UTF-8 text where a file's bytes may not be well formed.

#include <cstdint>
#include <span>
#include <string>

namespace quillmar {

// The bytes as UTF-8 text, each maximal ill-formed subsequence replaced by one U+FFFD.
std::string lossy_utf8(std::span<const std::uint8_t> bytes);

// UTF-16LE code units to UTF-8 text; an odd last byte is ignored and an unpaired surrogate
// becomes U+FFFD.
std::string utf16le_to_utf8(std::span<const std::uint8_t> bytes);

// Appends the UTF-8 form of one Unicode scalar value.
void append_utf8(std::string& out, char32_t c);

}  // namespace quillmar
