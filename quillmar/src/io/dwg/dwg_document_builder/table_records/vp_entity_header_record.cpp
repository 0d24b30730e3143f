/*
 * Decodes a VP_ENT_HDR record with one layout for every version. The xref flags are read one by
 * one as a flag bit, a short compared with 256 and the dependent bit, followed by three handle
 * references.
 */
#include "io/dwg/dwg_document_builder/table_records/vp_entity_header_record.hpp"

namespace quillmar {

VpEntityHeaderRecord read_vp_entity_header_record(RecordStreams& streams) {
  BitReader& main = streams.main;
  VpEntityHeaderRecord r;
  r.handle = streams.own_handle;
  r.name = streams.read_text();
  r.flag_64 = main.read_bit();
  r.xref_index_256 = main.read_bit_short() == 256;
  r.xref_dependent = main.read_bit();
  r.on = main.read_bit();
  r.xref_block_handle = streams.read_handle_reference();
  r.viewport_entity_handle = streams.read_handle_reference();
  r.related_entry_handle = streams.read_handle_reference();
  return r;
}

}  // namespace quillmar
