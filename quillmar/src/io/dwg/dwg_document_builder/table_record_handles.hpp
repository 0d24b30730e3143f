#pragma once
// Which handles of the file belong to which table. A new Document starts with default table
// entries under handles of its own; the file's records are added beside them, so a default
// entry can keep a handle that in the file belongs to some other record. Such an entry
// "collides": the repair phase moves it to a fresh handle, and until then it must not count as
// the holder of that handle.

#include <algorithm>
#include <span>
#include <unordered_set>
#include <vector>

#include "document/handle.hpp"
#include "document/handle_hash.hpp"
#include "io/dwg/dwg_document_builder/record_catalogue.hpp"
#include "io/dwg/dwg_document_builder/table_records/parsed_table_record.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

using HandleSet = std::unordered_set<Handle, HandleHash>;

// The handles of the view, UCS, viewport and application-id records the first pass read (the
// other tables' records are known by their name lookups).
struct Pass1RecordHandles {
  HandleSet views;
  HandleSet coordinate_systems;
  HandleSet vports;
  HandleSet app_ids;
};

struct TableRecordHandles {
  // Every record the catalogue placed and typed, whatever became of it later; ascending, each
  // once.
  std::vector<Handle> catalogued;
  // The records each table read in the first pass.
  HandleSet layers;
  HandleSet line_types;
  HandleSet text_styles;
  HandleSet dim_styles;
  HandleSet views;
  HandleSet coordinate_systems;
  HandleSet vports;
  HandleSet app_ids;

  // An entry of a table whose records are `records` collides when its handle is a record of
  // the file that is none of them.
  bool collides(const HandleSet& records, Handle handle) const {
    return handle != 0 && std::binary_search(catalogued.begin(), catalogued.end(), handle) && !records.contains(handle);
  }
};

// Notes the handle of a view, UCS, viewport or application-id record.
void note_table_record(Pass1RecordHandles& handles, const ParsedTableRecord& record);

TableRecordHandles collect_table_record_handles(std::span<const RecordWorkItem> work_items, const NameLookups& names,
                                                const Pass1RecordHandles& pass1);

}  // namespace quillmar
