#pragma once
// The SAT writer: an `AcisDocument` as SAT text, and the number and value texts it uses.

#include <string>
#include <string_view>

#include "entities/acis/types.hpp"

namespace quillmar {

// The whole document as SAT text: three header lines, one line per record (without record
// numbers), and the terminator line. Records of versions below 7 leave out the pointer that the
// readers insert for them.
std::string write_sat(const AcisDocument& document);

// A number as the SAT writer writes doubles: "0" for zero, whole numbers below 1e15 as integers,
// magnitudes below 0.001 or from 1e15 on in scientific form with a three-digit exponent
// ("1e-007", "1.5e+020"), everything else as the shortest plain decimal.
std::string format_sat_number(double x);

// The text of one value, appended to `out` (see the SAT writer for the kinds it writes itself).
void write_acis_value(const AcisValue& value, std::string& out);

// The text up to, not including, its first line that begins with "End-of-ACIS-data" or
// "End-of-ASM-data"; each line kept ends with one line feed.
std::string sat_text_before_end_marker(std::string_view text);

}  // namespace quillmar
