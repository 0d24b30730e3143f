#pragma once
// One table record as the first pass reads it, before it is committed to the tables.

#include <cstdint>
#include <optional>
#include <variant>

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_document_builder/class_type_map.hpp"
#include "io/dwg/dwg_document_builder/table_records/appid_record.hpp"
#include "io/dwg/dwg_document_builder/table_records/block_header_record.hpp"
#include "io/dwg/dwg_document_builder/table_records/control_records.hpp"
#include "io/dwg/dwg_document_builder/table_records/dimstyle_record.hpp"
#include "io/dwg/dwg_document_builder/table_records/layer_record.hpp"
#include "io/dwg/dwg_document_builder/table_records/linetype_record.hpp"
#include "io/dwg/dwg_document_builder/table_records/text_style_record.hpp"
#include "io/dwg/dwg_document_builder/table_records/view_records.hpp"
#include "io/dwg/dwg_document_builder/table_records/vp_entity_header_record.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

using ParsedTableRecord =
    std::variant<LayerRecord, BlockHeaderRecord, TextStyleRecord, LinetypeRecord, DimStyleRecord, ViewRecord,
                 UcsRecord, VPortRecord, AppIdRecord, VpEntityHeaderRecord, BlockControlRecord,
                 VpEntityHeaderControlRecord>;

// Table control objects and table records have the type codes 48 to 71.
inline constexpr bool is_table_type_code(RecordTypeCode code) { return code >= 48 && code <= 71; }

// The record's type-specific fields, read by the reader of its type code; none for the
// control objects without data and the codes without a reader. The streams stand after the
// common object data.
std::optional<ParsedTableRecord> read_table_record(RecordStreams& streams, StreamReaderKind kind,
                                                   DwgVersion version, RecordTypeCode code);

}  // namespace quillmar
