#pragma once
// The entity half of the record dispatcher: one branch per type code that reads the rest of the
// record with its reader, builds the entity and files it in the chunk's result. Records of a type
// without a branch are kept whole as an `UnknownEntity`.

#include <cstdint>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/chunk_decode_result.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_context.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

// What a branch has at hand. The main stream stands after the common entity data.
struct EntityDispatchInput {
  const DecodeContext& context;
  RecordStreams& streams;
  EntityCommon common;  // the record's common data; the branch moves it into its entity
  Handle owner_key = 0;  // the owner handle as read (0 unless the entity mode is 0)
  std::uint16_t type_code = 0;
  std::uint16_t raw_type = 0;
  ChunkDecodeResult& result;

  StreamReaderKind kind() const { return context.stream_kind(); }
  DwgVersion version() const { return context.version(); }
};

using EntityBranch = void (*)(EntityDispatchInput&);

// The branch of a type code, or null for codes kept as unknown entities.
EntityBranch entity_branch(std::uint16_t type_code);

// Runs the branch of the record's type code, or keeps the record as an unknown entity.
void dispatch_entity(EntityDispatchInput& input);

// Keeps the record as an `UnknownEntity`: named by the DXF name of the type code's class, else
// "DWG_TYPE_" and the code; with the record's bytes, handle-stream size and the drawing version.
void keep_unknown_entity(EntityDispatchInput& input);

}  // namespace quillmar
