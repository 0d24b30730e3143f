/*
 * Reads the dynamic-block parameter records from a record's streams: numbers and points come from
 * the main bit stream, texts through read_text and handles through read_handle_reference. Every
 * parameter kind starts with either a one-point or a two-point common part, and the constraint
 * kinds add a shared constraint layout on top of the two-point part. read_block_parameter picks
 * the layout by kind number, fills the common part through small templates and then reads the
 * kind's own fields. The streams are read strictly in sequence, so the order of the reads in each
 * function is the stored order and cannot be rearranged.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/block_parameter_reader.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_reader.hpp"

namespace quillmar {

// The element part comes first, then two flag bits, the 3BD point, two value-link lists and a
// final BL. The link lists advance the same streams, so they must sit between the point and the
// BL.
BlockOnePointParameter read_block_1pt_parameter_common(RecordStreams& streams) {
  BitReader& in = streams.main;
  BlockOnePointParameter p;
  p.element = read_block_element_common(streams);
  p.flag_1 = in.read_bit();
  p.flag_2 = in.read_bit();
  p.point = in.read_3bd();
  p.links_1 = read_block_value_link_list(streams);
  p.links_2 = read_block_value_link_list(streams);
  p.value = in.read_bit_long();
  return p;
}

// Same shape as the one-point part, but with two 3BD points, four link lists and four BLs,
// followed by one BS.
BlockTwoPointParameter read_block_2pt_parameter_common(RecordStreams& streams) {
  BitReader& in = streams.main;
  BlockTwoPointParameter p;
  p.element = read_block_element_common(streams);
  p.flag_1 = in.read_bit();
  p.flag_2 = in.read_bit();
  p.first_point = in.read_3bd();
  p.second_point = in.read_3bd();
  p.links_1 = read_block_value_link_list(streams);
  p.links_2 = read_block_value_link_list(streams);
  p.links_3 = read_block_value_link_list(streams);
  p.links_4 = read_block_value_link_list(streams);
  p.value_1 = in.read_bit_long();
  p.value_2 = in.read_bit_long();
  p.value_3 = in.read_bit_long();
  p.value_4 = in.read_bit_long();
  // The BS is kept as a signed 16-bit value, so a stored 65535 reads as -1.
  p.short_value = static_cast<std::int16_t>(in.read_bit_short());
  return p;
}

// Layout of the non-angular constraint kinds: the two-point part, one handle from the handle
// stream, two texts, a BD and a value set.
BlockConstraintParameter read_block_constraint_parameter(RecordStreams& streams) {
  BlockConstraintParameter p;
  p.two_point = read_block_2pt_parameter_common(streams);
  p.handle = streams.read_handle_reference();
  p.text_1 = streams.read_text();
  p.text_2 = streams.read_text();
  p.value = streams.main.read_bit_double();
  p.value_set = read_block_value_set(streams);
  return p;
}

// Differs from the plain constraint layout by two 3BD points read right after the handle and by
// one bit read after the BD.
BlockAngularConstraint read_block_angular_constraint(RecordStreams& streams) {
  BitReader& in = streams.main;
  BlockAngularConstraint p;
  p.two_point = read_block_2pt_parameter_common(streams);
  p.handle = streams.read_handle_reference();
  p.point_1 = in.read_3bd();
  p.point_2 = in.read_3bd();
  p.text_1 = streams.read_text();
  p.text_2 = streams.read_text();
  p.value = in.read_bit_double();
  p.flag = in.read_bit();
  p.value_set = read_block_value_set(streams);
  return p;
}

// The entity carries the same fields as the angular parameter object, so it reuses that layout
// wrapped in its own type.
BlockAngularConstraintParameterEntity read_block_angular_constraint_parameter_entity(RecordStreams& streams) {
  return {read_block_angular_constraint(streams)};
}

namespace {

// Kind must derive from BlockOnePointParameter. The common part is assigned to that base
// subobject, and the kind's own fields stay default for the caller to read next.
template <class Kind>
Kind with_one_point(RecordStreams& streams) {
  Kind k;
  static_cast<BlockOnePointParameter&>(k) = read_block_1pt_parameter_common(streams);
  return k;
}

// Same as with_one_point, but Kind must derive from BlockTwoPointParameter.
template <class Kind>
Kind with_two_points(RecordStreams& streams) {
  Kind k;
  static_cast<BlockTwoPointParameter&>(k) = read_block_2pt_parameter_common(streams);
  return k;
}

// Kind is brace-initialised with the constraint layout as its first member, so the constraint
// kinds differ only in their type, not in what is read.
template <class Kind>
Kind constraint(RecordStreams& streams) {
  return {read_block_constraint_parameter(streams)};
}

}  // namespace

// Each case reads the common part first and the kind's own fields after it. An unmatched kind
// returns none before any bit is read, which leaves the streams where they were.
std::optional<EvalGraphNodeData> read_block_parameter(RecordStreams& streams, std::uint8_t kind) {
  BitReader& in = streams.main;
  switch (kind) {
    case BlockAlignmentParameter::kind: {
      auto p = with_two_points<BlockAlignmentParameter>(streams);
      p.align_perpendicular = in.read_bit();
      return p;
    }
    case BlockBasePointParameter::kind: {
      auto p = with_one_point<BlockBasePointParameter>(streams);
      p.point_1 = in.read_3bd();
      p.point_2 = in.read_3bd();
      return p;
    }
    case BlockFlipParameter::kind: {
      auto p = with_two_points<BlockFlipParameter>(streams);
      p.text_1 = streams.read_text();
      p.text_2 = streams.read_text();
      p.text_3 = streams.read_text();
      p.text_4 = streams.read_text();
      p.point = in.read_3bd();
      p.value = in.read_bit_long();
      p.text_5 = streams.read_text();
      return p;
    }
    case BlockLinearParameter::kind: {
      auto p = with_two_points<BlockLinearParameter>(streams);
      p.text_1 = streams.read_text();
      p.text_2 = streams.read_text();
      p.distance = in.read_bit_double();
      p.value_set = read_block_value_set(streams);
      return p;
    }
    case BlockLookupParameter::kind: {
      auto p = with_one_point<BlockLookupParameter>(streams);
      p.lookup_value = in.read_bit_long();
      p.text_1 = streams.read_text();
      p.text_2 = streams.read_text();
      p.text_3 = streams.read_text();
      return p;
    }
    case BlockPointParameter::kind: {
      auto p = with_one_point<BlockPointParameter>(streams);
      p.text_1 = streams.read_text();
      p.text_2 = streams.read_text();
      p.label_point = in.read_3bd();
      return p;
    }
    case BlockPolarParameter::kind: {
      auto p = with_two_points<BlockPolarParameter>(streams);
      p.text_1 = streams.read_text();
      p.text_2 = streams.read_text();
      p.text_3 = streams.read_text();
      p.text_4 = streams.read_text();
      p.offset = in.read_bit_double();
      p.value_set_1 = read_block_value_set(streams);
      p.value_set_2 = read_block_value_set(streams);
      return p;
    }
    case BlockRotationParameter::kind: {
      auto p = with_two_points<BlockRotationParameter>(streams);
      p.point = in.read_3bd();
      p.text_1 = streams.read_text();
      p.text_2 = streams.read_text();
      p.angle = in.read_bit_double();
      p.value_set = read_block_value_set(streams);
      return p;
    }
    case BlockUserParameter::kind: {
      auto p = with_one_point<BlockUserParameter>(streams);
      p.short_1 = static_cast<std::int16_t>(in.read_bit_short());
      p.handle = streams.read_handle_reference();
      p.text = streams.read_text();
      // The code is read once. Its signed copy is stored, and the raw unsigned value goes to
      // read_group_code_value, which reads the value that follows it.
      const std::uint16_t code = in.read_bit_short();
      p.value_code = static_cast<std::int16_t>(code);
      p.value = read_group_code_value(streams, code);
      p.short_2 = static_cast<std::int16_t>(in.read_bit_short());
      return p;
    }
    case BlockXyParameter::kind: {
      auto p = with_two_points<BlockXyParameter>(streams);
      p.text_1 = streams.read_text();
      p.text_2 = streams.read_text();
      p.text_3 = streams.read_text();
      p.text_4 = streams.read_text();
      p.horizontal_offset = in.read_bit_double();
      p.vertical_offset = in.read_bit_double();
      p.value_set_1 = read_block_value_set(streams);
      p.value_set_2 = read_block_value_set(streams);
      return p;
    }
    // The angular kind uses its own layout with the extra points and bit, not the constraint
    // template.
    case BlockAngularConstraintParameter::kind: return BlockAngularConstraintParameter{read_block_angular_constraint(streams)};
    case BlockDiametricConstraintParameter::kind: return constraint<BlockDiametricConstraintParameter>(streams);
    case BlockRadialConstraintParameter::kind: return constraint<BlockRadialConstraintParameter>(streams);
    case BlockAlignedConstraintParameter::kind: return constraint<BlockAlignedConstraintParameter>(streams);
    case BlockLinearConstraintParameter::kind: return constraint<BlockLinearConstraintParameter>(streams);
    case BlockHorizontalConstraintParameter::kind: return constraint<BlockHorizontalConstraintParameter>(streams);
    case BlockVerticalConstraintParameter::kind: return constraint<BlockVerticalConstraintParameter>(streams);
    case BlockAngularConstraintParameterEntity::kind: return read_block_angular_constraint_parameter_entity(streams);
    default: return std::nullopt;
  }
}

}  // namespace quillmar
