#pragma once
// Readers of the evaluation graph of a dynamic block and of the small bookkeeping objects of the
// family (block representation data, proxy node, grip location component, parameter dependency
// body, properties table).

#include <cstdint>
#include <optional>

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/eval_graph_node.hpp"

namespace quillmar {

// Two BL, the nodes (BL count, at most 100000) and the edges (BL count, at most 100000).
EvalGraph read_eval_graph(RecordStreams& streams);
// BS, then the block handle.
BlockRepresentationData read_block_representation_data(RecordStreams& streams);

// The object of kind number `kind` (17, 18, 19, 47, 56 or 72); none for another number.
std::optional<EvalGraphNodeData> read_evaluation_graph_object(RecordStreams& streams, std::uint8_t kind);

}  // namespace quillmar
