#pragma once
// The data every entity record starts with, read into the `EntityCommon` the entity keeps.

#include <cstdint>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct EntityCommonData {
  EntityCommon common;
  // The owner handle as read: the key under which VERTEX, ATTRIB and SEQEND records wait for
  // their owner. 0 unless the entity mode is 0 (the owner is then given by the mode).
  Handle owner_key = 0;
};

// The block records that own entities by entity mode (1 paper space, 2 model space).
struct SpaceBlocks {
  Handle model_space = 0;
  Handle paper_space = 0;
};

// Reads the record header and the common entity data. Afterwards the main stream stands after
// the line weight (R13/R14: after the invisibility) and the handle stream after the last common
// handle. Names come from the lookups: a layer without a name is "0", a linetype by reference
// without one is empty. Never fails: bits past the end of the record read as zeros.
EntityCommonData read_entity_common_data(StreamReaderKind kind, RecordStreams& streams, std::uint16_t type_code,
                                         const NameLookups& names, SpaceBlocks spaces);

// The line weight of the stored RC: 0..23 the standard weights, 28 and 29 ByLayer, 30 ByBlock,
// anything else Default.
LineWeight line_weight_from_code(std::uint8_t code);

}  // namespace quillmar
