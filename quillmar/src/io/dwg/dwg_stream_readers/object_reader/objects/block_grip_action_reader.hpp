#pragma once
// Readers of the dynamic-block grips and actions: the grip, action and base-point action parts
// and each kind built on them.

#include <cstdint>
#include <optional>

#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/eval_graph_node.hpp"

namespace quillmar {

BlockGrip read_block_grip_common(RecordStreams& streams);
// The element, a position, a handle list and a BL list.
BlockAction read_block_action_common(RecordStreams& streams);
BlockActionWithBasePoint read_block_action_with_base_point(RecordStreams& streams);
Vector3D read_three_doubles(RecordStreams& streams);

// a × b in 32 bits, saturated at the bound of the product's sign.
std::int32_t saturated_product(std::int32_t a, std::int32_t b);

// The grip or action of kind number `kind` (20..28 or 48..55); none for another number.
std::optional<EvalGraphNodeData> read_block_grip_or_action(RecordStreams& streams, std::uint8_t kind);

}  // namespace quillmar
