#pragma once
// Readers of the dynamic-block parameters: the one-point, two-point and constraint parts they
// are built from, and each parameter kind.

#include <cstdint>

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/eval_graph_node.hpp"

namespace quillmar {

BlockOnePointParameter read_block_1pt_parameter_common(RecordStreams& streams);
BlockTwoPointParameter read_block_2pt_parameter_common(RecordStreams& streams);
// The linear, aligned, horizontal, vertical, radial and diametric constraint layout.
BlockConstraintParameter read_block_constraint_parameter(RecordStreams& streams);
// The angular layout, shared by the parameter object and the parameter entity.
BlockAngularConstraint read_block_angular_constraint(RecordStreams& streams);
// The angular constraint parameter entity's data.
BlockAngularConstraintParameterEntity read_block_angular_constraint_parameter_entity(RecordStreams& streams);

// The parameter of kind number `kind` (29..46 or 65); none for another number.
std::optional<EvalGraphNodeData> read_block_parameter(RecordStreams& streams, std::uint8_t kind);

}  // namespace quillmar
