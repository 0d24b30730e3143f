#pragma once
// The reader of 2D constraint groups: an associative action owning a graph of nodes, each a
// constrained geometry or a constraint, whose kind the node's class name chooses.

#include <cstdint>
#include <string_view>
#include <vector>

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/assoc_object.hpp"

namespace quillmar {

AssocConstraintGroup read_assoc_constraint_group(RecordStreams& streams, DwgVersion version);

struct ConstraintNodeCommon {
  std::int32_t id = 0;
  std::vector<std::int32_t> links;
  std::uint8_t flag_1 = 0;
};
// BL id, the links (BL count and BL each) and the node's bit: before the links up to AC1024,
// after them from AC1027.
ConstraintNodeCommon read_constraint_node_common(RecordStreams& streams, DwgVersion version);

// The data of the kind the class name (any case) chooses; nothing for an unknown or empty name.
ConstraintNodeData map_constraint_node_kind(RecordStreams& streams, std::string_view class_name);

}  // namespace quillmar
