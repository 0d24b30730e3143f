#pragma once
// Reader of SORTENTSTABLE objects (class "SORTENTSTABLE", code 127): the draw order of the
// entities of one block.

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/sort_ents_table.hpp"

namespace quillmar {

// BL count; that many sort handles from the main stream; the block owner and that many entity
// handles from the handle stream. Each (entity, sort handle) pair goes into the table in order:
// an entity named twice keeps its first place and takes the later sort handle.
SortEntsTable read_sort_ents_table(RecordStreams& streams);

}  // namespace quillmar
