#pragma once
// The table entry each kind of table record becomes when it is committed: which values it
// keeps, which it derives (linetype names, line weights, transparency, aspect ratios, pattern
// elements) and which it drops.

#include <optional>
#include <vector>

#include "document/document.hpp"
#include "entities/raw_eed_block.hpp"
#include "io/dwg/dwg_document_builder/table_records/parsed_table_record.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

// The layer's transparency from its raw extended data: the first block of the application
// `transparency_app` must hold an RL (code 71) whose top byte is 2 or 3; the transparency is
// then 255 minus its low (alpha) byte. 0 in every other case.
std::uint8_t layer_transparency(const std::vector<RawEedBlock>& eed, Handle transparency_app);

// `transparency_app`: the "AcCmTransparency" application, when the drawing registers one.
Layer make_layer_entry(const LayerRecord& record, const NameLookups& names, std::optional<Handle> transparency_app,
                       const Document& document);

LineType make_linetype_entry(const LinetypeRecord& record);
TextStyle make_text_style_entry(const TextStyleRecord& record);
VPort make_vport_entry(const VPortRecord& record);
VpEntityHeader make_vp_entity_header_entry(const VpEntityHeaderRecord& record);
DimStyle make_dim_style_entry(const DimStyleRecord& record, const NameLookups& names);
View make_view_entry(const ViewRecord& record);
Ucs make_ucs_entry(const UcsRecord& record);
AppId make_app_id_entry(const AppIdRecord& record);
BlockRecord make_block_record_entry(const BlockHeaderRecord& record);

}  // namespace quillmar
