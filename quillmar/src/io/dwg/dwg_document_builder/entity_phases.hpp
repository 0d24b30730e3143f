#pragma once
// The build phases that work on the decoded entities: ownership (every entity to its block
// record, block lists ordered), extended data, and the list of modeler entities whose ACIS data
// waits in the data-storage section. Each writes one "[perf] dwg-build ..." line when PERF is set.

#include <span>

#include "document/document.hpp"
#include "document/handle_hash.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_context.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// `resolve_entity_owners` with the owner overrides and, for R13 to R2000 drawings (stream kinds
// AC12 and AC15), the stream offset of every catalogued record as the order of blocks whose
// record names no entities.
void run_ownership_phase(Document& document, StreamReaderKind kind, std::span<const RecordWorkItem> catalogue,
                         const HandleMap<Handle>* owner_overrides);

// The extended data of entities stays raw here; the phase keeps its place and timing line.
void run_eed_phase(Document& document, StreamReaderKind kind);

// Replaces `Document.pending_acis_handles` with the ascending handles of the 3DSOLID, REGION,
// BODY and SURFACE entities whose data-storage flag is set.
void run_acis_order_phase(Document& document);

}  // namespace quillmar
