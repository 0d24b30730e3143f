#pragma once
// Test-only helpers for entity readers: hand-built records of every version, opened and moved to
// where an entity reader starts (the first type-specific field and handle).
//
//   BitWriter w = entity_writer(DwgVersion::AC1015);
//   w.bd(2.5).handle(5, 0x1F);
//   RecordStreams s = open_entity_record(w.finish_record(19), DwgVersion::AC1015);

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bit_writer.hpp"
#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace testing_support {

// Every version a drawing can have, R13 to R2018.
extern const std::vector<quillmar::DwgVersion> kAllDwgVersions;

quillmar::StreamReaderKind kind_of(quillmar::DwgVersion version);

// The own handle of the records `entity_writer` starts.
inline constexpr std::uint64_t kEntityOwnHandle = 0x40;

// A writer that has written the record header (own handle 0x40, no extended data and, for R13
// and R14, the handle-stream start); the type-specific values come next.
BitWriter entity_writer(quillmar::DwgVersion version);

// The streams of a record from `entity_writer`, standing where an entity reader starts; texts
// before R2007 decode with `encoding`, the drawing's code page.
quillmar::RecordStreams open_entity_record(const WrittenRecord& record, quillmar::DwgVersion version,
                                           quillmar::TextEncoding encoding = quillmar::TextEncoding::Windows1252);

// The same with the record's body cut to its first `cut` bytes (its size fields written anew), as
// a damaged file would hold it.
quillmar::RecordStreams open_cut_entity_record(const WrittenRecord& record, quillmar::DwgVersion version,
                                               std::size_t cut);

// The objects-section bytes of the record with its body cut to its first `cut` bytes and its
// size fields written anew.
std::vector<std::uint8_t> cut_record_section(const WrittenRecord& record, quillmar::DwgVersion version,
                                             std::size_t cut);

// Calls `read` on the record cut at every length from 0 to its whole body; `read` gets the streams
// and the cut.
template <class Read>
void for_each_cut(const WrittenRecord& record, quillmar::DwgVersion version, Read&& read) {
  for (std::size_t cut = 0; cut <= record.body.size(); ++cut) {
    quillmar::RecordStreams streams = open_cut_entity_record(record, version, cut);
    read(streams, cut);
  }
}

}  // namespace testing_support
