#pragma once
// The SAT text reader: header lines and records into an `AcisDocument`.
//
// The format as read: line 1 holds the version number and three counts, line 2 the three header
// texts, line 3 three numbers; then records, each a type name and fields ended by '#', until a
// terminator record. From major version 7 on a record may begin with its number written as a
// minus sign and digits, and strings are counted with an at sign. The reader is lenient: it
// fails only on an empty text, a bad version number or a missing third header line; a record it
// cannot read is skipped.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entities/acis/types.hpp"

namespace quillmar {

std::expected<AcisDocument, AcisError> parse_sat(std::string_view text);

// A cursor over the lines of a text.
struct SatLineCursor {
  std::string_view text;
  std::size_t position = 0;
};

// The next line without its line feed and without the carriage returns that end it; none at the
// end of the text.
std::optional<std::string_view> next_sat_line(SatLineCursor& cursor);

// A header text written as its byte count, a blank and the bytes, read from `position` on (which
// moves past it); none when no count stands there or the bytes are not UTF-8. The at-counted
// form wants '@' directly before the count.
std::optional<std::string> read_sat_counted_string(std::string_view line, std::size_t& position);
std::optional<std::string> read_sat_at_counted_string(std::string_view line, std::size_t& position);

struct SatTolerances {
  double resabs = 1e-6;
  double resnor = 1e-6;
  std::optional<double> unit_scale;
  friend bool operator==(const SatTolerances&, const SatTolerances&) = default;
};

// Line 3: resabs, resnor and the optional unit scale; missing numbers take defaults.
SatTolerances parse_sat_tolerance_line(std::string_view line);

// One record's text (without its '#'). `counter` is the running record number, read and
// advanced. Fails only when the text holds no type name.
std::expected<AcisRecord, AcisError> parse_sat_record(std::string_view text, std::uint32_t major,
                                                      std::uint32_t& counter);

// The fields of a record's text, one value per call.
struct SatFieldCursor {
  std::string_view text;
  std::size_t position = 0;
  bool counted_strings = false;  // major version above 6
};

// The next field, or none at the end of the text. '#' gives an `End` value.
std::optional<AcisValue> tokenize_sat_fields(SatFieldCursor& cursor);

// Records of versions below 7 (SAT and SAB alike) lack one pointer field, and their "edge"
// records two numbers; they are inserted so that the fields stand where newer records hold them.
void insert_null_pointer_field(std::string_view type_name, std::vector<AcisValue>& values);

// Where the pointer that `insert_null_pointer_field` adds stands for a base type: 1 for "lump", 2
// for "shell", 0 for the other record types that lack one; none for every other type.
std::optional<std::size_t> null_pointer_position(std::string_view base_type);

// Number texts as SAT writes them: a signed 64-bit integer (an optional sign and digits), and a
// floating-point number (decimal with fraction and exponent, inf, infinity or nan in any case; a
// magnitude past the double range gives an infinity or zero).
std::optional<std::int64_t> parse_sat_integer(std::string_view text);
std::optional<double> parse_sat_double(std::string_view text);

}  // namespace quillmar
