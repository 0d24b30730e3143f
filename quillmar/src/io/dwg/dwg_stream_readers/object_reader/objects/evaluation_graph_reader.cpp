/*
 * Reads the evaluation graph and the family's small bookkeeping objects.
 * read_evaluation_graph_object picks a reader by kind number and builds that kind's struct from
 * main-stream numbers, texts and handle references. The graph is two BL, followed by a BL-counted
 * node list and a BL-counted edge list, each read through read_main_list.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/evaluation_graph_reader.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/objects/counted_list.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_reader.hpp"

namespace quillmar {

EvalGraph read_eval_graph(RecordStreams& streams) {
  BitReader& in = streams.main;
  EvalGraph g;
  g.value_1 = in.read_bit_long();
  g.value_2 = in.read_bit_long();
  g.nodes = read_main_list(streams, in.read_bit_long(), [&] {
    EvalGraphNodeEntry n;
    n.value_1 = in.read_bit_long();
    n.value_2 = in.read_bit_long();
    n.value_3 = in.read_bit_long();
    // The node's handle sits between value_3 and value_4; in a record without a handle stream it
    // is read from the main stream at this point, so the order of the reads matters.
    n.handle = streams.read_handle_reference();
    n.value_4 = in.read_bit_long();
    n.value_5 = in.read_bit_long();
    n.value_6 = in.read_bit_long();
    n.value_7 = in.read_bit_long();
    return n;
  });
  g.edges = read_main_list(streams, in.read_bit_long(), [&] {
    EvalGraphEdge e;
    // Each edge fills its fixed values array, one BL for each slot.
    for (std::int32_t& v : e.values) v = in.read_bit_long();
    return e;
  });
  return g;
}

BlockRepresentationData read_block_representation_data(RecordStreams& streams) {
  BlockRepresentationData d;
  // The BS is kept as signed, so 0xFFFF gives -1.
  d.value = static_cast<std::int16_t>(streams.main.read_bit_short());
  d.block_handle = streams.read_handle_reference();
  return d;
}

std::optional<EvalGraphNodeData> read_evaluation_graph_object(RecordStreams& streams, std::uint8_t kind) {
  BitReader& in = streams.main;
  switch (kind) {
    case BlockRepresentationData::kind: return read_block_representation_data(streams);
    // A proxy node holds only an expression.
    case DynamicBlockProxyNode::kind: return DynamicBlockProxyNode{read_eval_expr(streams)};
    case BlockGripLocationComponent::kind: {
      BlockGripLocationComponent c;
      c.expr = read_eval_expr(streams);
      c.value = in.read_bit_long();
      c.text = streams.read_text();
      return c;
    }
    case BlockParamDependencyBody::kind: {
      BlockParamDependencyBody b;
      b.short_1 = static_cast<std::int16_t>(in.read_bit_short());
      b.short_2 = static_cast<std::int16_t>(in.read_bit_short());
      b.name = streams.read_text();
      b.short_3 = static_cast<std::int16_t>(in.read_bit_short());
      return b;
    }
    // A properties table holds no data and reads nothing.
    case BlockPropertiesTable::kind: return BlockPropertiesTable{};
    case EvaluationGraph::kind: return EvaluationGraph{read_eval_graph(streams)};
    // Any other kind reads nothing.
    default: return std::nullopt;
  }
}

}  // namespace quillmar
