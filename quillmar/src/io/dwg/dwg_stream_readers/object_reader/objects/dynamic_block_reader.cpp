/*
 * Recognises the dynamic-block object family by DXF name and reads it, together with the shared
 * pieces its members contain. A name is matched against a table that maps each class to a kind
 * number. read_dynamic_block_object hands that kind to the evaluation-graph, block-parameter and
 * grip/action readers in turn. The helpers below read the expression header, the common element
 * fields, value links, and value sets that those readers build on.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_reader.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/objects/block_grip_action_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/block_parameter_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/counted_list.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/evaluation_graph_reader.hpp"
#include "util/ascii.hpp"

namespace quillmar {

namespace {

// Pairs a class name with the kind number handed to the type readers; several names share a kind,
// for example both evaluation-graph names give 72.
struct NamedKind {
  std::string_view name;
  std::uint8_t kind;
};

// The family's 47 class DXF names, upper-case.
constexpr std::array<NamedKind, 47> kDynamicBlockNames{{
    {"BLOCKREPRESENTATION", 17},
    {"ACDB_BLOCKREPRESENTATION_DATA", 17},
    {"DYNAMICBLOCKPURGEPREVENTER", 17},
    {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", 17},
    {"DYNAMICBLOCKPROXYNODE", 18},
    {"ACDB_DYNAMICBLOCKPROXYNODE", 18},
    {"BLOCKGRIPLOCATIONCOMPONENT", 19},
    {"BLOCKALIGNMENTGRIP", 20},
    {"BLOCKFLIPGRIP", 21},
    {"BLOCKLINEARGRIP", 22},
    {"BLOCKLOOKUPGRIP", 23},
    {"BLOCKPOLARGRIP", 24},
    {"BLOCKROTATIONGRIP", 25},
    {"BLOCKVISIBILITYGRIP", 26},
    {"BLOCKXYGRIP", 27},
    {"BLOCKPROPERTIESTABLEGRIP", 28},
    {"BLOCKALIGNMENTPARAMETER", 29},
    {"BLOCKBASEPOINTPARAMETER", 30},
    {"BLOCKFLIPPARAMETER", 31},
    {"BLOCKLINEARPARAMETER", 32},
    {"BLOCKLOOKUPPARAMETER", 33},
    {"BLOCKPOINTPARAMETER", 34},
    {"BLOCKPOLARPARAMETER", 35},
    {"BLOCKROTATIONPARAMETER", 36},
    {"BLOCKUSERPARAMETER", 37},
    {"BLOCKXYPARAMETER", 39},
    {"BLOCKANGULARCONSTRAINTPARAMETER", 40},
    {"BLOCKDIAMETRICCONSTRAINTPARAMETER", 41},
    {"BLOCKRADIALCONSTRAINTPARAMETER", 42},
    {"BLOCKALIGNEDCONSTRAINTPARAMETER", 43},
    {"BLOCKLINEARCONSTRAINTPARAMETER", 44},
    {"BLOCKHORIZONTALCONSTRAINTPARAMETER", 45},
    {"BLOCKVERTICALCONSTRAINTPARAMETER", 46},
    {"BLOCKPARAMDEPENDENCYBODY", 47},
    {"ACDBBLOCKPARAMDEPENDENCYBODY", 47},
    {"BLOCKMOVEACTION", 48},
    {"BLOCKFLIPACTION", 49},
    {"BLOCKROTATEACTION", 50},
    {"BLOCKSCALEACTION", 51},
    {"BLOCKARRAYACTION", 52},
    {"BLOCKLOOKUPACTION", 53},
    {"BLOCKSTRETCHACTION", 54},
    {"BLOCKPOLARSTRETCHACTION", 55},
    {"BLOCKPROPERTIESTABLE", 56},
    {"BLOCKANGULARCONSTRAINTPARAMETERENTITY", 65},
    {"ACAD_EVALUATION_GRAPH", 72},
    {"EVALUATION_GRAPH", 72},
}};

// A linear, case-insensitive search. An empty name is rejected before the loop, and a name absent
// from the table gives nullopt.
std::optional<std::uint8_t> dynamic_block_kind(std::string_view dxf_name) {
  if (dxf_name.empty()) return std::nullopt;
  for (const NamedKind& entry : kDynamicBlockNames) {
    if (equals_ascii_ignoring_case(dxf_name, entry.name)) return entry.kind;
  }
  return std::nullopt;
}

}  // namespace

bool is_dynamic_block_class_name(std::string_view dxf_name) { return dynamic_block_kind(dxf_name).has_value(); }

std::optional<EvalGraphNodeData> read_dynamic_block_object(RecordStreams& streams, std::string_view dxf_name) {
  const std::optional<std::uint8_t> kind = dynamic_block_kind(dxf_name);
  if (!kind) return std::nullopt;
  // The first reader that returns data wins; if neither of the first two does, the grip-or-action
  // reader's result is returned as it is.
  if (auto data = read_evaluation_graph_object(streams, *kind)) return data;
  if (auto data = read_block_parameter(streams, *kind)) return data;
  return read_block_grip_or_action(streams, *kind);
}

// Reads one value in the encoding its group code implies: text for 1, a 2RD point for 10 and 11, a
// BD for 40, a BS for 70, a BL for 90, and a handle reference for 91. Any other code reads nothing
// and returns a default-built value.
GroupCodeValue read_group_code_value(RecordStreams& streams, std::uint16_t group_code) {
  BitReader& in = streams.main;
  switch (group_code) {
    case 1: return {streams.read_text()};
    case 10:
    case 11: return {in.read_2rd()};
    case 40: return {in.read_bit_double()};
    case 70: return {static_cast<std::int16_t>(in.read_bit_short())};
    case 90: return {in.read_bit_long()};
    case 91: return {GroupCodeValue::HandleValue{streams.read_handle_reference()}};
    default: return {};
  }
}

EvalExpr read_eval_expr(RecordStreams& streams) {
  BitReader& in = streams.main;
  EvalExpr e;
  e.id = in.read_bit_long();
  e.major = in.read_bit_long();
  e.minor = in.read_bit_long();
  // The code is kept unsigned for the switch and stored signed, so a stored 0xFFFF is kept as -1
  // and matches no case.
  const std::uint16_t code = in.read_bit_short();
  e.value_code = static_cast<std::int16_t>(code);
  e.value = read_group_code_value(streams, code);
  e.node = in.read_bit_long();
  return e;
}

BlockElement read_block_element_common(RecordStreams& streams) {
  BitReader& in = streams.main;
  BlockElement e;
  e.expr = read_eval_expr(streams);
  e.name = streams.read_text();
  e.value_1 = in.read_bit_long();
  e.value_2 = in.read_bit_long();
  e.value_3 = in.read_bit_long();
  return e;
}

BlockValueLink read_block_value_link(RecordStreams& streams) {
  BlockValueLink link;
  link.id = streams.main.read_bit_long();
  link.name = streams.read_text();
  return link;
}

std::vector<BlockValueLink> read_block_value_link_list(RecordStreams& streams) {
  // A BL count, then that many id-and-name links, each begun only while main-stream data remains.
  return read_main_list(streams, streams.main.read_bit_long(), [&] { return read_block_value_link(streams); });
}

BlockValueSet read_block_value_set(RecordStreams& streams) {
  BitReader& in = streams.main;
  BlockValueSet set;
  set.flags = in.read_bit_long();
  set.minimum = in.read_bit_double();
  set.maximum = in.read_bit_double();
  set.increment = in.read_bit_double();
  // The count is a BS taken as signed, so a stored 0xFFFF becomes -1 and gives an empty list
  // rather than 65535 values.
  const auto count = static_cast<std::int16_t>(in.read_bit_short());
  set.values = read_main_list(streams, count, [&] { return in.read_bit_double(); });
  return set;
}

}  // namespace quillmar
