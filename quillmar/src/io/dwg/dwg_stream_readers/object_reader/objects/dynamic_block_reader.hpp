#pragma once
// The reader of the dynamic-block objects, chosen by the class DXF name (ASCII upper-cased,
// compared whole): parameters, grips, actions, the evaluation graph and their bookkeeping
// objects; and the small records every kind is built from.
//
// Numbers come from the main stream, texts through the record's text reading, handles from the
// handle stream (the main stream without one), resolved against the record's own handle. No
// reader fails: missing data reads as zeros and every count is capped.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/eval_graph_node.hpp"

namespace quillmar {

// The payload of the named class, or none (streams untouched) for a name outside the family.
std::optional<EvalGraphNodeData> read_dynamic_block_object(RecordStreams& streams, std::string_view dxf_name);

// Whether `dxf_name` (any case) is one of the family's names.
bool is_dynamic_block_class_name(std::string_view dxf_name);

// 1 TV, 10 and 11 2RD, 40 BD, 70 BS, 90 BL, 91 H; any other code reads nothing.
GroupCodeValue read_group_code_value(RecordStreams& streams, std::uint16_t group_code);
EvalExpr read_eval_expr(RecordStreams& streams);
BlockElement read_block_element_common(RecordStreams& streams);
BlockValueLink read_block_value_link(RecordStreams& streams);
// A BL count (0 or less none, at most 100000), then the links.
std::vector<BlockValueLink> read_block_value_link_list(RecordStreams& streams);
BlockValueSet read_block_value_set(RecordStreams& streams);

}  // namespace quillmar
