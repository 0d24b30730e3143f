#pragma once
// The first steps after the parallel decode: parked polylines get their vertex and face records
// and join the Document's entities, and INSERTs get their parked attributes and SEQEND handle.

#include <cstdint>
#include <span>

#include "document/document.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/pending_records.hpp"

namespace quillmar {

// Each parked polyline, in the order they were decoded, takes the records filed under its handle
// that suit its kind (a polyface mesh also its SEQEND handle) and is appended to the Document's
// entities; a polyline without a handle gets a fresh one that is none of `file_handles`
// (ascending). Adds one to `records_read` (saturating) per polyline. Empties the polyline list.
void finish_pending_polylines(Document& document, PendingRecords& pending, std::span<const Handle> file_handles,
                              std::uint64_t& records_read);

// When any attribute was parked: every INSERT of the Document takes the attributes filed under
// its handle, and the SEQEND handle filed under it.
void attach_insert_attributes(Document& document, PendingRecords& pending);

}  // namespace quillmar
