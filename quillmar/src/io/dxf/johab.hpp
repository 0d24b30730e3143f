#pragma once
// Johab (Korean code page 1361), which ICU does not carry: Hangul syllables are composed from
// the 5-bit jamo fields of the code; symbols and Hanja are KS X 1001 rows in another order.

#include <cstdint>
#include <span>
#include <string>

namespace quillmar {

// Appends the UTF-8 text of Johab bytes to `out`; malformed input becomes U+FFFD.
void decode_johab(std::span<const std::uint8_t> bytes, std::string& out);

}  // namespace quillmar
