#pragma once
// The "AcDb:SummaryInfo" section: eight texts (title, subject, author, keywords, comments,
// last saved by, revision number, hyperlink base), 24 bytes of time stamps (skipped), a 16-bit
// property count and that many (name, value) text pairs. A text is a 16-bit length n and n
// characters: UTF-16LE code units from R2007 on, 8-bit bytes (read as UTF-8) before.

#include <cstdint>
#include <span>
#include <string>

#include "document/summary_info.hpp"
#include "io/dwg/byte_cursor.hpp"

namespace quillmar {

// At most this many custom properties are read.
inline constexpr std::uint16_t kMaxSummaryProperties = 256;

// Reads the section; never fails. Missing texts read as empty, missing time stamps or count
// give no properties; a pair of two empty texts ends the properties.
SummaryInfo read_summary_info(std::span<const std::uint8_t> bytes, bool utf16);

// One text at the cursor, which moves past it. A length beyond the bytes left takes what is
// left; trailing U+0000 characters are dropped; malformed input becomes U+FFFD.
std::string read_summary_info_string(ByteCursor& cursor, bool utf16);

}  // namespace quillmar
