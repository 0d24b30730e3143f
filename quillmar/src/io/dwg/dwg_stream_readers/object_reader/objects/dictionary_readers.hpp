#pragma once
// Readers of the dictionary objects: DICTIONARY (42), ACDBDICTIONARYWDFLT (120) and
// DICTIONARYVAR (121).
//
// Like every object reader, each takes the record's streams standing after the common object
// data, reads the type's fields in record order and returns them; it never fails (bits past the
// end read as zeros). The dispatcher completes the payload with handle and owner.

#include <cstdint>
#include <string>
#include <string_view>

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/dictionary.hpp"
#include "objects/dictionary_with_default.hpp"

namespace quillmar {

// Entries of a dictionary are cut to this many.
inline constexpr std::int32_t kMaxDictionaryEntries = 100000;

// Entries, cloning flag and hard-owner flag, in the form of the version: R13 stores no flags,
// R14 only the hard-owner byte, R2000 and later the cloning BS and the hard-owner byte.
Dictionary read_dictionary(RecordStreams& streams, StreamReaderKind kind);

// Entries, cloning flag, hard-owner flag and, after the entries, the default entry's handle.
DictionaryWithDefault read_dictionary_with_default(RecordStreams& streams);

struct DictionaryVarRecord {
  std::uint8_t schema_number = 0;
  std::string value;
  friend bool operator==(const DictionaryVarRecord&, const DictionaryVarRecord&) = default;
};
DictionaryVarRecord read_dictionary_var(RecordStreams& streams);

// The longest prefix of the text made only of the characters U+0020 to U+007E: entry names end
// at the first control or non-ASCII character.
std::string printable_ascii_prefix(std::string_view text);

}  // namespace quillmar
