/*
 * Reads the entry lists of BLOCK_CONTROL and VP_ENT_HDR_CTRL. The count comes from the main
 * stream, and that many handle references follow.
 */
#include "io/dwg/dwg_document_builder/table_records/control_records.hpp"

#include <algorithm>

#include "io/dwg/dwg_document_builder/table_records/table_record_reading.hpp"

namespace quillmar {

BlockControlRecord read_block_control(RecordStreams& streams) {
  BlockControlRecord record;
  const std::int32_t count = streams.main.read_bit_long();
  if (count > 0) {
    // A count of 150000 reads 100000 handles.
    record.entry_handles =
        read_handle_list(streams, static_cast<std::uint64_t>(std::min(count, kMaxBlockControlEntries)));
  }
  record.model_space_handle = streams.read_handle_reference();
  record.paper_space_handle = streams.read_handle_reference();
  return record;
}

VpEntityHeaderControlRecord read_vp_entity_header_control(RecordStreams& streams) {
  VpEntityHeaderControlRecord record;
  // A stored 0x8000 becomes -32768 and yields an empty list.
  const auto count = static_cast<std::int16_t>(streams.main.read_bit_short());
  if (count > 0) record.entry_handles = read_handle_list(streams, static_cast<std::uint64_t>(count));
  return record;
}

}  // namespace quillmar
