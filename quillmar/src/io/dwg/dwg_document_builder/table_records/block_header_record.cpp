/*
 * Decodes a BLOCK_HEADER record in the field order that the reader kind dictates. Flags, counts,
 * base point, xref path, insert-count bytes, description and preview come from the main stream,
 * followed by the R2007 fields and then the handle references. Counts read early decide how many
 * handles are read at the end, so the two parts must stay in step.
 */
#include "io/dwg/dwg_document_builder/table_records/block_header_record.hpp"

#include <algorithm>

#include "io/dwg/dwg_document_builder/table_records/table_record_reading.hpp"

namespace quillmar {

BlockHeaderRecord read_block_header_record(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  BlockHeaderRecord r;
  r.handle = streams.own_handle;
  r.name = streams.read_text();
  (void)main.read_table_entry_xref_flags(kind);
  r.anonymous = main.read_bit();
  r.has_attributes = main.read_bit();
  r.is_xref = main.read_bit();
  r.is_xref_overlaid = main.read_bit();
  // An xref block has no owned-object count (AC18+) and no first/last entity handles (before
  // AC18).
  const bool xref = r.is_xref || r.is_xref_overlaid;
  if (kind >= StreamReaderKind::AC15) r.loaded = main.read_bit();
  if (kind >= StreamReaderKind::AC18 && !xref) {
    const std::int32_t count = main.read_bit_long();
    // A negative count becomes 0, and 250000 becomes kMaxBlockListCount (100000).
    r.owned_object_count = static_cast<std::uint32_t>(std::clamp(count, 0, kMaxBlockListCount));
  }
  r.base_point = main.read_3bd();
  r.xref_path = streams.read_text();
  if (kind >= StreamReaderKind::AC15) {
    // A run of non-zero bytes ended by 0: one byte per insert handle. Past the data a 0 ends it.
    for (std::uint8_t b = main.read_raw_char(); b != 0; b = main.read_raw_char()) r.insert_count_bytes.push_back(b);
    r.description = streams.read_text();
    const std::int32_t size = main.read_bit_long();
    // A size of 0 or less reads no preview bytes and records preview_size 0.
    if (size > 0) {
      const auto n = static_cast<std::uint32_t>(std::min(size, kMaxBlockListCount));
      r.preview_size = n;
      r.preview_data = read_raw_byte_list(streams, n);
    } else {
      r.preview_size = 0;
    }
  }
  if (kind >= StreamReaderKind::AC21) {
    r.insert_units = main.read_bit_short();
    r.explodable = main.read_bit();
    r.block_scaling = main.read_raw_char();
  }
  r.xref_block_handle = streams.read_handle_reference();
  r.block_entity_handle = streams.read_handle_reference();
  if (kind < StreamReaderKind::AC18 && !xref) {
    // The first and last entity of the definition: the ownership pass finds the entities.
    (void)streams.read_handle_reference();
    (void)streams.read_handle_reference();
  }
  // The count is empty for xrefs and for kinds before AC18; value_or(0) then skips the list.
  if (kind >= StreamReaderKind::AC18 && r.owned_object_count.value_or(0) > 0) {
    r.owned_entity_handles = read_handle_list(streams, *r.owned_object_count);
  }
  r.endblk_entity_handle = streams.read_handle_reference();
  if (kind >= StreamReaderKind::AC15) {
    // One handle is read for each non-zero byte collected above; three bytes read three insert
    // handles.
    r.insert_handles = read_handle_list(streams, r.insert_count_bytes.size());
    r.layout_handle = streams.read_handle_reference();
  }
  return r;
}

}  // namespace quillmar
