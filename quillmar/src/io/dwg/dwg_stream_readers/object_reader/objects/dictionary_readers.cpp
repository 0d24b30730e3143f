/*
 * Reads the three dictionary object types from a record's streams. Each starts with a BL entry
 * count and version-dependent flags from the main stream, then reads name and handle pairs through
 * a shared entry reader whose loop is bounded by a cap and by the bits left where handles are
 * read.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/dictionary_readers.hpp"

#include <algorithm>

namespace quillmar {

namespace {

// `count` entries (cut to the cap), each a name and a handle. A damaged count stops where the
// handle stream ends: every entry beyond would be an empty name with handle 0.
std::vector<DictionaryEntry> read_entries(RecordStreams& streams, std::int32_t count) {
  std::vector<DictionaryEntry> entries;
  if (count <= 0) return entries;
  const auto n = static_cast<std::size_t>(std::min(count, kMaxDictionaryEntries));
  // Handles come from the separate handle stream when there is one, otherwise from the main
  // stream, so the bit test watches the stream the handle reads actually use.
  const BitReader& handles = streams.handles ? *streams.handles : streams.main;
  // The reservation is bounded by the bits left at 8 per entry, so a count of 0x7FFFFFFF with two
  // real entries reserves little.
  entries.reserve(std::min<std::size_t>(n, handles.remaining_bits() / 8));
  for (std::size_t i = 0; i < n && handles.remaining_bits() >= 8; ++i) {
    DictionaryEntry entry;
    entry.name = printable_ascii_prefix(streams.read_text());
    entry.handle = streams.read_handle_reference();
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

Dictionary read_dictionary(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  Dictionary dictionary;
  const std::int32_t count = main.read_bit_long();
  // R14 stores only the hard-owner byte, the AC12 reader kind stores neither flag and keeps the
  // defaults, and every other version stores both.
  if (streams.version_code == DwgVersion::AC1014) {
    dictionary.hard_owner = main.read_raw_char() != 0;
  } else if (kind != StreamReaderKind::AC12) {
    dictionary.cloning_flag = main.read_bit_short();
    dictionary.hard_owner = main.read_raw_char() != 0;
  }
  dictionary.entries = read_entries(streams, count);
  return dictionary;
}

DictionaryWithDefault read_dictionary_with_default(RecordStreams& streams) {
  BitReader& main = streams.main;
  DictionaryWithDefault dictionary;
  const std::int32_t count = main.read_bit_long();
  dictionary.cloning_flag = main.read_bit_short();
  dictionary.hard_owner = main.read_raw_char() != 0;
  dictionary.entries = read_entries(streams, count);
  // The default entry's handle follows all entries, so it can only be read after them.
  dictionary.default_entry_handle = streams.read_handle_reference();
  return dictionary;
}

DictionaryVarRecord read_dictionary_var(RecordStreams& streams) {
  DictionaryVarRecord record;
  record.schema_number = streams.main.read_raw_char();
  record.value = streams.read_text();
  return record;
}

std::string printable_ascii_prefix(std::string_view text) {
  const auto end = std::find_if(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte > 0x7E;
  });
  return std::string(text.begin(), end);
}

}  // namespace quillmar
