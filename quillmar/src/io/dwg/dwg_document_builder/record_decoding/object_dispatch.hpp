#pragma once
// The object half of the record dispatcher: coded objects by type code, class-based objects by
// the DXF name of their class. A record that no reader takes is kept whole as an
// `UnknownObject`, so no object of the drawing is lost.

#include <cstdint>

#include "document/handle.hpp"
#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/chunk_decode_result.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_context.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

// What the object dispatch has at hand. The streams stand after the common object data.
struct ObjectDispatchInput {
  const DecodeContext& context;
  RecordStreams& streams;
  const ObjectCommonData& common;
  Handle handle = 0;  // the catalogue's handle: the object's key and own handle
  std::uint16_t type_code = 0;
  std::uint16_t raw_type = 0;
  ChunkDecodeResult& result;
};

void dispatch_object(ObjectDispatchInput& input);

// Stores the record as an `UnknownObject` named by the DXF name of its raw type's class (as
// stored, "DWG_OBJ_" and the number without one), with a copy of its bytes.
void keep_unknown_object(ObjectDispatchInput& input);

}  // namespace quillmar
