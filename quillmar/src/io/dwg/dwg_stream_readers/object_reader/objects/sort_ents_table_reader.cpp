#include "io/dwg/dwg_stream_readers/object_reader/objects/sort_ents_table_reader.hpp"

#include <vector>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

SortEntsTable read_sort_ents_table(RecordStreams& streams) {
  BitReader& main = streams.main;
  const std::size_t count = clamp_entity_count(main.read_bit_long());
  // The sort handles lie in the main stream even when the record has a handle stream; like the
  // entity handles they stop where their stream ends.
  std::vector<Handle> sort_handles;
  for (std::size_t i = 0; i < count && main.remaining_bits() >= 8; ++i) {
    sort_handles.push_back(main.read_handle_reference(streams.own_handle));
  }
  SortEntsTable table = SortEntsTable::make();
  table.block_owner_handle = streams.read_handle_reference();
  const std::vector<Handle> entity_handles = read_handles(streams, count);
  table.entries.reserve(entity_handles.size());
  for (std::size_t i = 0; i < entity_handles.size(); ++i) {
    table.add(entity_handles[i], i < sort_handles.size() ? sort_handles[i] : 0);
  }
  return table;
}

}  // namespace quillmar
