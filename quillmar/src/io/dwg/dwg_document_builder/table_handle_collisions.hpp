#pragma once
// The first step of the repair phase: table entries that share a handle with a record of the
// file that is no record of their table (default entries of a new Document, mostly) move to
// fresh handles, and the header variables that named the old handle follow.

#include "document/document.hpp"
#include "io/dwg/dwg_document_builder/table_record_handles.hpp"

namespace quillmar {

// Layers, linetypes, text styles, dimension styles, views, UCSs, viewports and application ids
// in this order, then dimension styles that share a handle with a block record. Each colliding
// handle, in table order, gets one fresh handle for every entry of the table that has it.
// Nothing outside the tables and the header follows a moved handle.
void repair_table_handle_collisions(Document& document, const TableRecordHandles& table_records);

}  // namespace quillmar
