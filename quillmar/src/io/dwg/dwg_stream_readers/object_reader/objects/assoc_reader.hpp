#pragma once
// The reader of the associative-framework objects, chosen by the canonical class DXF name, and
// the parts many of them share: the action and dependency common data, the action-body part,
// typed values, value parameters and handle lists.
//
// Numbers come from the main stream, texts through the record's text reading, handles from the
// handle stream (the main stream without one). No reader fails; counts are capped at 100000 and
// list items are made only while they can start inside the record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/assoc_object.hpp"

namespace quillmar {

// Whether the canonical form of the name is one of the family's 55 names.
bool is_assoc_class_name(std::string_view dxf_name);

// The class record's class name when it has one, else the family's class name for the DXF name
// (none outside the family).
std::optional<std::string> assoc_acdb_class_name(const std::string* class_name, std::string_view dxf_name);

// The payload of the named class, or none (streams untouched) for a name outside the family.
std::optional<AssocData> read_assoc_object(RecordStreams& streams, std::string_view dxf_name, StreamReaderKind kind,
                                           DwgVersion version);

AssocDependencyData read_assoc_dependency_common(RecordStreams& streams);
AssocActionData read_assoc_action_common(RecordStreams& streams);
// Up to AC1024 the body part; from AC1027 nothing is read.
AssocActionBodyPart read_assoc_counted_part(RecordStreams& streams, DwgVersion version);
AssocValue read_assoc_value(RecordStreams& streams);
std::vector<AssocValueParam> read_assoc_value_params(RecordStreams& streams, std::int64_t count);
std::vector<Handle> read_assoc_handle_list(RecordStreams& streams, std::int64_t count);

}  // namespace quillmar
