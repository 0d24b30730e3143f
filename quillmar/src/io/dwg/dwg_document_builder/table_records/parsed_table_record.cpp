/*
 * Sends a table record's type code to the reader for that type and wraps the result in the
 * ParsedTableRecord variant. Only the codes listed in the switch produce a value. The block and
 * viewport-entity-header control readers take only the streams; the layer reader also takes the
 * version.
 */
#include "io/dwg/dwg_document_builder/table_records/parsed_table_record.hpp"

namespace quillmar {

std::optional<ParsedTableRecord> read_table_record(RecordStreams& streams, StreamReaderKind kind,
                                                   DwgVersion version, RecordTypeCode code) {
  switch (code) {
    case 48: return read_block_control(streams);
    case 49: return read_block_header_record(streams, kind);
    case 51: return read_layer_record(streams, kind, version);
    case 53: return read_text_style_record(streams, kind);
    case 57: return read_linetype_record(streams, kind);
    case 61: return read_view_record(streams, kind);
    case 63: return read_ucs_record(streams, kind);
    case 65: return read_vport_record(streams, kind);
    case 67: return read_appid_record(streams, kind);
    case 69: return read_dimstyle_record(streams, kind);
    case 70: return read_vp_entity_header_control(streams);
    case 71: return read_vp_entity_header_record(streams);
    // Any code without a case, such as 50 or 55, gives nullopt, even inside the 48 to 71 range
    // that is_table_type_code accepts.
    default: return std::nullopt;
  }
}

}  // namespace quillmar
