#pragma once
// Annotation-scale context data: the readers of the sixteen handled context classes and the two
// routines they share. Never fails; counts are cut to their caps and to what the record holds.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/object_context_data.hpp"

namespace quillmar {

// True for an upper-cased class name containing "OBJECTCONTEXTDATA", and for the two hatch
// context classes.
bool is_object_context_data_class(std::string_view upper_name);

// A handled context record: the class version, the default flag, the context handle (the first
// handle of the record) and the data. None, with nothing read, for a context class that is not
// handled. The streams stand after the common object data.
struct ContextDataRecord {
  std::int16_t class_version = 0;
  bool is_default = false;
  Handle context_handle = 0;
  ContextData data;
};
std::optional<ContextDataRecord> read_context_data(RecordStreams& streams, std::string_view upper_name,
                                                   StreamReaderKind kind, DwgVersion version);

// The handle part of a context record whose numbers are read: the first handle, `handle_count`
// handles (no more than the handle stream holds), the extra handle when the marker (the first
// of `bytes`) is 0, the last handle.
ContextDataHandles read_context_data_handles(RecordStreams& streams, std::size_t handle_count,
                                             std::int16_t short_value, std::array<std::uint8_t, 3> bytes);

// One BD for each index of start..end (none for an empty or reversed range), no more than can
// start inside the reader's data; a cut list leaves the reader at its end.
std::vector<double> collect_bd_values(BitReader& reader, std::int32_t start, std::int32_t end);

}  // namespace quillmar
