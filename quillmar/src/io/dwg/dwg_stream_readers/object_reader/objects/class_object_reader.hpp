#pragma once
// The reader of the class-based objects kept as `ClassObject`, chosen by the class DXF name
// (compared upper-cased with full Unicode case mapping), and of the VBA project object, whose
// fixed type 81 the dispatcher hands in as the name "VBA_PROJECT".
//
// Numbers and raw bytes come from the main stream, texts from the text stream when the record
// has one, handles from the handle stream. No reader fails; counts are cut to 100000 and a list
// stops where its stream runs out.

#include <cstdint>
#include <optional>
#include <string_view>

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/class_object.hpp"

namespace quillmar {

// The payload of the named class, or none (streams untouched) for a name the reader does not
// take. "VBA_PROJECT" is read only from R2000 on.
std::optional<ClassObjectData> read_class_object(RecordStreams& streams, std::string_view dxf_name,
                                                 StreamReaderKind kind, DwgVersion version);

// The data bytes (a BL count, cut to the bytes the record holds) as a compound file.
VbaProject read_vba_project(RecordStreams& streams);

DataLink read_data_link(RecordStreams& streams);

// Flags, columns, row count and name; each column's type and name, then one value per row
// coded by the column type (1 BL, 2 BD, 6 H). A column of another type ends the reading.
DataTable read_data_table(RecordStreams& streams);

}  // namespace quillmar
