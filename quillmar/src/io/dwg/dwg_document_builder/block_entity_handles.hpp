#pragma once
// The first step after ownership: the handle seed is raised past every record of the file, so
// that whatever the later repairs allocate is new, and every block record gets BLOCK and ENDBLK
// entity handles that nothing else of the drawing holds.

#include <span>

#include "document/document.hpp"
#include "io/dwg/dwg_document_builder/table_record_handles.hpp"

namespace quillmar {

// `object_map_handles` ascending. A block record whose BLOCK or ENDBLK handle is 0, or held by
// an object, an entity (other than a BLOCK or ENDBLK), a table, a table entry or an earlier
// block record's BLOCK or ENDBLK, gets the next handle from the seed that nothing holds; the
// seed ends past the handles given. The BLOCK and ENDBLK entities keep their own handles.
//
// With `table_records`, a table entry that collides (the repair phase moves it) does not hold
// its handle: the record of the file that has it does. The seed rises without wrapping, and
// the search for a free handle never gives 0 or 2^64 - 1: past 2^64 - 2 it goes on at the
// start of the widest run of handles nothing holds, as the Document's allocator does.
void reserve_block_entity_handles(Document& document, std::span<const Handle> object_map_handles,
                                  const TableRecordHandles* table_records);

}  // namespace quillmar
