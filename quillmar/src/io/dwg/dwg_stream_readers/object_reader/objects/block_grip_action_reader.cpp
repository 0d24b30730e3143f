/*
 * Reads dynamic-block grips and actions from a record's streams. read_block_grip_or_action
 * switches on a kind byte, then uses a template helper to read the shared grip or action prefix
 * before reading the class's own fields in stream order. Every grip starts with the element common
 * data, two BLs, a position, a bit and a BL. Every action starts with the element common data, a
 * position, a counted handle list and a counted BL list. The rotate and scale actions add a
 * base-point block after that prefix. An unknown kind returns none without reading anything.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/block_grip_action_reader.hpp"

#include <limits>

#include "io/dwg/dwg_stream_readers/object_reader/objects/counted_list.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_reader.hpp"

namespace quillmar {

// A 3BD taken from the main stream.
Vector3D read_three_doubles(RecordStreams& streams) { return streams.main.read_3bd(); }

BlockGrip read_block_grip_common(RecordStreams& streams) {
  BitReader& in = streams.main;
  BlockGrip g;
  // The element common data always comes before the grip's own values.
  g.element = read_block_element_common(streams);
  g.value_1 = in.read_bit_long();
  g.value_2 = in.read_bit_long();
  g.position = read_three_doubles(streams);
  g.flag = in.read_bit();
  g.value_3 = in.read_bit_long();
  return g;
}

BlockAction read_block_action_common(RecordStreams& streams) {
  BitReader& in = streams.main;
  BlockAction a;
  a.element = read_block_element_common(streams);
  a.position = read_three_doubles(streams);
  // Each BL count is read immediately before its list, so the stream order is count, items, then
  // the next count.
  a.handles = read_handle_list(streams, in.read_bit_long());
  a.values = read_main_list(streams, in.read_bit_long(), [&] { return in.read_bit_long(); });
  return a;
}

// After the action prefix: offset, two links, a bit and then the base point, in exactly this
// order.
BlockActionWithBasePoint read_block_action_with_base_point(RecordStreams& streams) {
  BlockActionWithBasePoint a;
  a.action = read_block_action_common(streams);
  a.offset = read_three_doubles(streams);
  a.link_1 = read_block_value_link(streams);
  a.link_2 = read_block_value_link(streams);
  a.flag = streams.main.read_bit();
  a.base_point = read_three_doubles(streams);
  return a;
}

// The product is computed in 64 bits and clamped to the int32 range. For example, 70000 × 70000 =
// 4.9e9 gives INT32_MAX, and −70000 × 70000 gives INT32_MIN, instead of wrapping around.
std::int32_t saturated_product(std::int32_t a, std::int32_t b) {
  const std::int64_t p = std::int64_t{a} * std::int64_t{b};
  if (p > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (p < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(p);
}

namespace {

template <class Kind>
Kind grip(RecordStreams& streams) {
  Kind k;
  // Only the BlockGrip base part is assigned, so the derived fields stay at their defaults until
  // the caller reads them.
  static_cast<BlockGrip&>(k) = read_block_grip_common(streams);
  return k;
}

template <class Kind>
Kind action(RecordStreams& streams) {
  Kind k;
  static_cast<BlockAction&>(k) = read_block_action_common(streams);
  return k;
}

template <class Kind>
Kind action_with_base_point(RecordStreams& streams) {
  Kind k;
  static_cast<BlockActionWithBasePoint&>(k) = read_block_action_with_base_point(streams);
  return k;
}

BlockLookupAction read_lookup_action(RecordStreams& streams) {
  BitReader& in = streams.main;
  auto a = action<BlockLookupAction>(streams);
  a.rows = in.read_bit_long();
  a.columns = in.read_bit_long();
  // One count serves both lists; 3 rows by 4 columns gives 12 cell texts followed by 12 entries.
  const std::int32_t count = saturated_product(a.rows, a.columns);
  // All the cell texts come before any entry, matching the stream order.
  a.cells = read_main_list(streams, count, [&] { return streams.read_text(); });
  a.entries = read_main_list(streams, count, [&] {
    BlockLookupEntry e;
    e.link_1 = read_block_value_link(streams);
    e.link_2 = read_block_value_link(streams);
    e.link_3 = read_block_value_link(streams);
    e.flag_1 = in.read_bit();
    e.flag_2 = in.read_bit();
    return e;
  });
  a.flag = in.read_bit();
  return a;
}

std::vector<std::int32_t> read_short_counted_longs(RecordStreams& streams) {
  BitReader& in = streams.main;
  // The BS is reinterpreted as a signed 16-bit value, so 0xFFFF becomes −1.
  const auto count = static_cast<std::int16_t>(in.read_bit_short());
  return read_main_list(streams, count, [&] { return in.read_bit_long(); });
}

BlockStretchAction read_stretch_action(RecordStreams& streams) {
  BitReader& in = streams.main;
  auto a = action<BlockStretchAction>(streams);
  a.link_1 = read_block_value_link(streams);
  a.link_2 = read_block_value_link(streams);
  a.points = read_main_list(streams, in.read_bit_long(), [&] { return in.read_2rd(); });
  // handle_bits_remain decides whether another entry may start, since each entry opens with a
  // handle reference.
  a.handle_entries = read_capped_list(streams, in.read_bit_long(), handle_bits_remain, [&] {
    BlockStretchHandleEntry e;
    e.handle = streams.read_handle_reference();
    e.indices = read_short_counted_longs(streams);
    return e;
  });
  a.id_entries = read_main_list(streams, in.read_bit_long(), [&] {
    BlockStretchIdEntry e;
    e.id = in.read_bit_long();
    e.indices = read_short_counted_longs(streams);
    return e;
  });
  a.offset = read_three_doubles(streams);
  return a;
}

BlockPolarStretchAction read_polar_stretch_action(RecordStreams& streams) {
  BitReader& in = streams.main;
  auto a = action<BlockPolarStretchAction>(streams);
  // Every link in the fixed links array is read before the points.
  for (BlockValueLink& link : a.links) link = read_block_value_link(streams);
  a.points = read_main_list(streams, in.read_bit_long(), [&] { return in.read_2rd(); });
  // All the handles, then one BS for each of them.
  const std::int32_t count = in.read_bit_long();
  // The same count is used for both the handles and the codes, so the two lists are read from one
  // BL.
  a.entity_handles = read_handle_list(streams, count);
  a.entity_codes = read_main_list(streams, count, [&] { return static_cast<std::int16_t>(in.read_bit_short()); });
  a.values = read_main_list(streams, in.read_bit_long(), [&] { return in.read_bit_long(); });
  return a;
}

}  // namespace

// Each case reads its prefix and then its own fields in stream order. The default case returns
// none before any read, so an unknown kind leaves the streams untouched.
std::optional<EvalGraphNodeData> read_block_grip_or_action(RecordStreams& streams, std::uint8_t kind) {
  switch (kind) {
    case BlockAlignmentGrip::kind: {
      auto g = grip<BlockAlignmentGrip>(streams);
      g.orientation = read_three_doubles(streams);
      return g;
    }
    case BlockFlipGrip::kind: {
      auto g = grip<BlockFlipGrip>(streams);
      // For a flip grip, the flip state comes before the orientation.
      g.flip_state = streams.main.read_bit_long();
      g.orientation = read_three_doubles(streams);
      return g;
    }
    case BlockLinearGrip::kind: {
      auto g = grip<BlockLinearGrip>(streams);
      g.orientation = read_three_doubles(streams);
      return g;
    }
    case BlockLookupGrip::kind: return grip<BlockLookupGrip>(streams);
    case BlockPolarGrip::kind: return grip<BlockPolarGrip>(streams);
    case BlockRotationGrip::kind: return grip<BlockRotationGrip>(streams);
    case BlockVisibilityGrip::kind: return grip<BlockVisibilityGrip>(streams);
    case BlockXyGrip::kind: return grip<BlockXyGrip>(streams);
    case BlockPropertiesTableGrip::kind: return grip<BlockPropertiesTableGrip>(streams);
    case BlockMoveAction::kind: {
      auto a = action<BlockMoveAction>(streams);
      a.link_1 = read_block_value_link(streams);
      a.link_2 = read_block_value_link(streams);
      a.offset = read_three_doubles(streams);
      return a;
    }
    case BlockFlipAction::kind: {
      auto a = action<BlockFlipAction>(streams);
      a.link_1 = read_block_value_link(streams);
      a.link_2 = read_block_value_link(streams);
      a.link_3 = read_block_value_link(streams);
      a.link_4 = read_block_value_link(streams);
      return a;
    }
    case BlockRotateAction::kind: {
      // Rotate and scale actions use the base-point prefix instead of the plain action prefix.
      auto a = action_with_base_point<BlockRotateAction>(streams);
      a.link = read_block_value_link(streams);
      return a;
    }
    case BlockScaleAction::kind: {
      auto a = action_with_base_point<BlockScaleAction>(streams);
      a.link_1 = read_block_value_link(streams);
      a.link_2 = read_block_value_link(streams);
      a.link_3 = read_block_value_link(streams);
      return a;
    }
    case BlockArrayAction::kind: {
      auto a = action<BlockArrayAction>(streams);
      a.link_1 = read_block_value_link(streams);
      a.link_2 = read_block_value_link(streams);
      a.link_3 = read_block_value_link(streams);
      a.link_4 = read_block_value_link(streams);
      // The two BDs come after the four links: the column offset first, then the row offset.
      a.column_offset = streams.main.read_bit_double();
      a.row_offset = streams.main.read_bit_double();
      return a;
    }
    case BlockLookupAction::kind: return read_lookup_action(streams);
    case BlockStretchAction::kind: return read_stretch_action(streams);
    case BlockPolarStretchAction::kind: return read_polar_stretch_action(streams);
    default: return std::nullopt;
  }
}

}  // namespace quillmar
