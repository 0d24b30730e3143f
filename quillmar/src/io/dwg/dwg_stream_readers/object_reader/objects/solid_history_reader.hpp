#pragma once
// The reader of the solid-history objects: the history object and the nodes of solid primitives
// and operations, chosen by their class DXF names ("ACSH_..._CLASS", compared ignoring ASCII
// case). Some nodes keep curves as embedded entities, the body node its modeler data.

#include <cstdint>
#include <optional>
#include <string_view>

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/eval_graph_node.hpp"

namespace quillmar {

// The payload of the named class, or none (streams untouched) for a name outside the family.
std::optional<EvalGraphNodeData> read_solid_history_object(RecordStreams& streams, std::string_view dxf_name,
                                                           StreamReaderKind kind, DwgVersion version);

// BL, BL, a vector, the sweep options, then two embedded entity blocks.
SweepData read_sweep_data(RecordStreams& streams, StreamReaderKind kind, DwgVersion version);

// An embedded entity block: BL type, BL bit count (cut to 0..100000), the bits.
std::optional<EmbeddedEntity> read_embedded_entity_block(RecordStreams& streams, StreamReaderKind kind,
                                                         DwgVersion version);

}  // namespace quillmar
