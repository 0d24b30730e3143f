#pragma once
// Two short steps after the named-object dictionary repair: the one notification that sums up
// the records the build skipped, and the annotative flags of text and dimension styles, which
// a drawing keeps as extended data of the application "AcadAnnotative" on the style records.

#include <cstdint>
#include <optional>
#include <string>

#include "document/document.hpp"

namespace quillmar {

// "DWG build summary: ..." when anything was skipped (catalogue failures count in the total
// skipped, not in the bracketed figures); none when nothing was.
std::optional<std::string> build_summary_message(std::uint64_t total_handles, std::uint32_t table_records_failed,
                                                 std::uint64_t catalog_failures, std::uint32_t record_failures);

// The last 16-bit integer (code 70) of a record's first "AcadAnnotative" block decides whether
// a text or dimension style is annotative; a malformed block, or one without such an integer,
// leaves the style as it is. `wide_strings`: strings are UTF-16 (R2007 and later).
void apply_annotative_flags(Document& document, bool wide_strings);

}  // namespace quillmar
