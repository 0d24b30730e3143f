#pragma once
// The per-record dispatcher of the parallel decode: what a record is, its common data, and the
// hand-over to the entity or object dispatch.

#include <cstdint>

#include "document/handle.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/chunk_decode_result.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_context.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

enum class RecordPath : std::uint8_t { Entity, TableRecord, Object };

// By type code: class numbers (500 and up as a signed 16-bit value) are entities when their
// class is an entity class; the fixed entity types 1..41, 43..47, 74, 77, 78, the proxy entity
// 498 and the class-based entity codes 0xFFE4..0xFFFF are entities; 48..71 are table records
// (read before the parallel decode); everything else is an object.
RecordPath classify_record(std::uint16_t type_code, const EntityClassSet& entity_classes);

// Decodes one opened record into `result`: an entity, a parked record waiting for its owner, or
// an object with its side-map entries; a table record is left alone. `handle` is the catalogue's
// handle of the record (the key of an object), `raw_type` its stored type and `type_code` the
// dispatch key. Reports nothing: a damaged record decodes to zeros and defaults. An exception
// from a reader leaves the object side-map entries already made and no entity.
void decode_record(const DecodeContext& context, Handle handle, std::uint16_t raw_type, std::uint16_t type_code,
                   RecordStreams streams, ChunkDecodeResult& result);

}  // namespace quillmar
