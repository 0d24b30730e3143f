#pragma once
// The common data of non-graphical objects and table records: the record header, then the
// owner, the reactors and the extension dictionary.

#include <cstdint>
#include <optional>
#include <vector>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_document_builder/record_header.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// Reactor lists are cut to this many handles.
inline constexpr std::int32_t kMaxReactors = 100000;

struct ObjectCommonData {
  RecordHeader header;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;  // in file order
  std::optional<Handle> xdictionary;
  friend bool operator==(const ObjectCommonData&, const ObjectCommonData&) = default;
};

// Reads the common object data; afterwards `main` stands on the first type-specific field and
// the handle reader on the first type-specific handle. Never fails.
ObjectCommonData read_object_common_data(StreamReaderKind kind, DwgVersion version, RecordStreams& streams,
                                         std::uint16_t type_code);

}  // namespace quillmar
