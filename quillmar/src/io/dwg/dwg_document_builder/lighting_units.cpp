/*
 * Decides whether the drawing's lights use international units by reading only DICTIONARY and
 * DICTIONARYVAR records ahead of decoding. scan_lighting_units walks the work list and opens each
 * matching record. It hands the record to a per-record reader that fills one shared
 * LightingUnitsScan, which holds variable texts keyed by handle and dictionary entries in file
 * order. Matching runs only after every record has been read, so a variable may come before or
 * after the dictionary that names it.
 */
#include "io/dwg/dwg_document_builder/lighting_units.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dictionary_readers.hpp"
#include "util/ascii.hpp"

namespace quillmar {

namespace {

constexpr std::uint16_t kDictionaryCode = 42;
constexpr std::uint16_t kDictionaryVarCode = 121;

// The length of the white space (Unicode White_Space) that begins `text`, 0 when none.
std::size_t leading_space(std::string_view text) {
  static constexpr std::string_view kSpaces[] = {
      "\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002",
      "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029",
      "\u202F", "\u205F", "\u3000"};
  for (const std::string_view space : kSpaces) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

// Tries tails of 1 to 3 bytes, the longest entry's length in UTF-8; a tail counts only when one
// whole space fills it, so for text ending in U+00A0 the 1-byte tail fails and the 2-byte tail
// gives 2.
std::size_t trailing_space(std::string_view text) {
  for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n) {
    const std::string_view tail = text.substr(text.size() - n);
    if (leading_space(tail) == n) return n;
  }
  return 0;
}

std::string_view trim_space(std::string_view text) {
  while (const std::size_t n = leading_space(text)) text.remove_prefix(n);
  while (const std::size_t n = trailing_space(text)) text.remove_suffix(n);
  return text;
}

}  // namespace

void scan_lighting_record(const ObjectSectionReader& reader, const RecordWorkItem& item, RecordStreams& streams,
                          LightingUnitsScan& scan) {
  const ObjectCommonData common =
      read_object_common_data(reader.stream_kind(), reader.version(), streams, item.type_code);
  if (item.type_code == kDictionaryVarCode) {
    streams.main.read_raw_char();  // schema number
    // insert_or_assign means a later record with the same handle replaces the earlier value.
    scan.values.insert_or_assign(common.header.handle, streams.read_text());
    return;
  }
  Dictionary dictionary = read_dictionary(streams, reader.stream_kind());
  scan.entries.insert(scan.entries.end(), std::make_move_iterator(dictionary.entries.begin()),
                      std::make_move_iterator(dictionary.entries.end()));
}

bool scan_lighting_units(const ObjectSectionReader& reader, std::span<const RecordWorkItem> work_list,
                         LightingRecordScanner scan_record) {
  LightingUnitsScan scan;
  for (const RecordWorkItem& item : work_list) {
    if (item.type_code != kDictionaryCode && item.type_code != kDictionaryVarCode) continue;
    // Negative offsets are skipped before the cast to unsigned would turn them into huge
    // positions.
    if (item.stream_offset < 0) continue;
    auto streams = reader.open_record(static_cast<std::uint64_t>(item.stream_offset));
    if (!streams) continue;
    try {
      scan_record(reader, item, *streams, scan);
    } catch (...) {
      // A broken record (or no memory for it) costs that record only, as in the decoding,
      // which reports it when it meets it.
    }
  }
  return std::any_of(scan.entries.begin(), scan.entries.end(), [&](const DictionaryEntry& entry) {
    if (!equals_ascii_ignoring_case(entry.name, "LIGHTINGUNITS")) return false;
    const auto value = scan.values.find(entry.handle);
    // Example: values " 2 " and "\t2\n" trim to "2" and count; "02" and "2.0" do not, since the
    // comparison is on exact text.
    return value != scan.values.end() && trim_space(value->second) == "2";
  });
}

}  // namespace quillmar
