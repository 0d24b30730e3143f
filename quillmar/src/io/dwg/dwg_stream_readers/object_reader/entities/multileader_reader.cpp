/*
 * Decodes a multileader's annotation context and its MULTILEADER record from a record's bit
 * streams, then turns the raw record into a MultiLeader. read_mleader_context walks the roots,
 * then each root's lines, then each line's vertices and break groups, all through read_list, which
 * sets every claimed count against the bits left so that a damaged count stops at the data. After
 * the roots it reads either a text part or a block part. read_multileader reads the context first
 * and the entity's own style after it, so before R2010 it copies that style down into every line
 * once both are read. Small codes are folded into their allowed sets: context codes while reading,
 * entity codes in build_multileader.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/multileader_reader.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {
namespace {

// The fewest bits the parts of a context can take (B one bit, BS, BL and BD two, 3BD six);
// handles, colours and texts may lie in other streams and count nothing.
constexpr std::uint64_t kMinPointBits = 6;
// A pair is two 3BD points, so it takes at least 12 bits.
constexpr std::uint64_t kMinPairBits = 2 * kMinPointBits;
constexpr std::uint64_t kMinBreakBits = 2 + 2;                  // segment index, span count
constexpr std::uint64_t kMinLineBits = 2 + 2 + 2;               // point count, break count, index
// The sum is 22 bits: two flag bits, two 3BD points, the pair count, the leader index, the landing
// distance and the line count, which are exactly what read_root reads before its first line.
constexpr std::uint64_t kMinRootBits = 1 + 1 + 6 + 6 + 2 + 2 + 2 + 2;  // up to the line count
constexpr std::uint64_t kMinColumnBits = 2;
// Only the default-head bit counts, since the handle comes through the handle reading.
constexpr std::uint64_t kMinArrowHeadBits = 1;
constexpr std::uint64_t kMinLabelBits = 2 + 2;  // index, width

// Keeps 0 and 2 and maps anything else to 1, so a leader type of 5 or 7 becomes 1.
std::uint16_t zero_or_two_else_one(std::uint16_t v) { return v == 0 || v == 2 ? v : 1; }
// Only 1 survives; 0, 2 and every other value become 0.
std::uint16_t one_else_zero(std::uint16_t v) { return v == 1 ? 1 : 0; }
// Keeps 1 and 2; 0, 3 and every other value give 0.
std::uint16_t one_or_two_else_zero(std::uint16_t v) { return v == 1 || v == 2 ? v : 0; }
// Attachment codes from 0 to 10 stay; anything above, such as 11, 12 or 0xFFFF, falls back to 2.
std::uint16_t attachment(std::uint16_t v) { return v <= 10 ? v : 2; }

// A list of `stored` items (clamped), each read by `read_one`: the items past the end of the data
// are not read, and neither is anything after them.
template <class T, class ReadOne>
void read_list(BitReader& in, std::int32_t stored, std::uint64_t min_bits, std::vector<T>& out, ReadOne read_one) {
  const std::size_t count = clamp_entity_count(stored);
  // items_in_data sets the clamped count against the bits left at min_bits per item, which is how
  // a list claiming 100000 items with one item of data stays short.
  const std::size_t n = items_in_data(in, count, min_bits);
  // Reserving n rather than count keeps a huge claimed count from allocating memory before the
  // data has shown the items.
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(read_one());
  if (n < count) skip_to_end(in);
}

// The count is an argument to read_list, so it is read before any pair; each pair is then its
// start point followed by its end point.
void read_pairs(BitReader& in, std::vector<MLeaderPointPair>& pairs) {
  read_list(in, in.read_bit_long(), kMinPairBits, pairs, [&] {
    MLeaderPointPair p;
    p.start = in.read_3bd();
    p.end = in.read_3bd();
    return p;
  });
}

// Reads one leader line in stream order: vertices, break groups, line index, then, from R2010
// only, the line's own style. Older lines leave the style fields at their defaults for
// read_multileader to fill.
MLeaderLine read_line(RecordStreams& streams, bool from_r2010) {
  BitReader& in = streams.main;
  MLeaderLine line;
  read_list(in, in.read_bit_long(), kMinPointBits, line.vertices, [&] { return in.read_3bd(); });
  read_list(in, in.read_bit_long(), kMinBreakBits, line.breaks, [&] {
    MLeaderBreak b;
    b.segment_index = static_cast<std::uint32_t>(in.read_bit_long());
    read_pairs(in, b.pairs);
    return b;
  });
  // The first break group is mirrored into the line's own fields: with three groups whose first
  // has segment index 1, break_count is 3 and first_segment_index is 1. With no groups,
  // first_segment_index and break_pairs keep their defaults.
  line.break_count = static_cast<std::uint32_t>(line.breaks.size());
  if (!line.breaks.empty()) {
    line.first_segment_index = line.breaks.front().segment_index;
    line.break_pairs = line.breaks.front().pairs;
  }
  line.line_index = static_cast<std::uint32_t>(in.read_bit_long());
  if (from_r2010) {
    line.leader_type = zero_or_two_else_one(in.read_bit_short());
    line.color = read_cmc(streams);
    line.line_type_handle = optional_handle(streams.read_handle_reference());
    // Only the low 16 bits of the BL go to LineWeight::from_code, so a BL of 0x1FFFF is read as
    // code 0xFFFF.
    line.line_weight = LineWeight::from_code(static_cast<std::uint16_t>(in.read_bit_long()));
    line.arrow_size = in.read_bit_double();
    line.arrow_symbol_handle = optional_handle(streams.read_handle_reference());
    line.override_flags = static_cast<std::uint32_t>(in.read_bit_long());
  }
  return line;
}

// Reads one root. Its lines come after its own break pairs, leader index and landing distance, and
// from R2010 the attachment direction follows the last line.
MLeaderRoot read_root(RecordStreams& streams, bool from_r2010) {
  BitReader& in = streams.main;
  MLeaderRoot root;
  root.content_valid = in.read_bit();
  root.second_flag = in.read_bit();
  root.connection_point = in.read_3bd();
  root.direction = in.read_3bd();
  read_pairs(in, root.break_pairs);
  root.leader_index = static_cast<std::uint32_t>(in.read_bit_long());
  root.landing_distance = in.read_bit_double();
  // The whole streams object is passed on because a line reads its colour and handles through it,
  // not only through the main stream.
  read_list(in, in.read_bit_long(), kMinLineBits, root.lines, [&] { return read_line(streams, from_r2010); });
  if (from_r2010) root.attachment_direction = one_else_zero(in.read_bit_short());
  return root;
}

// The number of roots of a context object whose count is not positive, from flag bits.
std::int32_t roots_from_flags(BitReader& in, MLeaderContext& c) {
  // object_flag marks a count taken from flags. The five bits fill object_code from its lowest bit
  // upward, so the bits 1 0 1 1 0 give 0x0D.
  c.object_flag = true;
  for (unsigned bit = 0; bit < 5; ++bit) {
    if (in.read_bit()) c.object_code = static_cast<std::uint8_t>(c.object_code | (1u << bit));
  }
  // A set sixth bit means two roots and stops there; otherwise a seventh bit chooses one root or
  // none, so one or two bits follow the five.
  if (in.read_bit()) return 2;
  return in.read_bit() ? 1 : 0;
}

// Reads the text content in stream order; the text and the style handle come through streams,
// everything else from the main stream.
void read_text_part(RecordStreams& streams, MLeaderContext& c) {
  BitReader& in = streams.main;
  c.text = streams.read_text();
  c.text_normal = in.read_3bd();
  c.text_style_handle = optional_handle(streams.read_handle_reference());
  c.text_location = in.read_3bd();
  c.text_direction = in.read_3bd();
  c.text_rotation = in.read_bit_double();
  c.boundary_width = in.read_bit_double();
  c.boundary_height = in.read_bit_double();
  c.line_spacing_factor = in.read_bit_double();
  // Only style 2 is kept; 0, 1, 3 and every other value become 1.
  c.line_spacing_style = in.read_bit_short() == 2 ? 2 : 1;
  c.text_color = read_cmc(streams);
  const std::uint16_t alignment = in.read_bit_short();
  // Alignments 1 and 3 are kept; 0, 2 and every other value become 2.
  c.text_alignment = alignment == 1 || alignment == 3 ? alignment : 2;
  const std::uint16_t flow = in.read_bit_short();
  // Flow keeps 3 and 5; 4 and every other value give 1.
  c.flow_direction = flow == 3 || flow == 5 ? flow : 1;
  c.background_color = read_cmc(streams);
  c.background_scale = in.read_bit_double();
  c.background_transparency = static_cast<std::uint32_t>(in.read_bit_long());
  c.background_enabled = in.read_bit();
  c.background_mask_fill = in.read_bit();
  c.column_type = in.read_bit_short();
  c.text_height_automatic = in.read_bit();
  c.column_width = in.read_bit_double();
  c.column_gutter = in.read_bit_double();
  c.column_flow_reversed = in.read_bit();
  read_list(in, in.read_bit_long(), kMinColumnBits, c.column_sizes, [&] { return in.read_bit_double(); });
  c.word_break = in.read_bit();
  c.text_flag = in.read_bit();
}

void read_block_part(RecordStreams& streams, MLeaderContext& c) {
  BitReader& in = streams.main;
  c.block_record_handle = optional_handle(streams.read_handle_reference());
  c.block_normal = in.read_3bd();
  c.block_location = in.read_3bd();
  c.block_scale = in.read_3bd();
  c.block_rotation = in.read_bit_double();
  c.block_color = read_cmc(streams);
  // One BD is read for each entry of block_transform, in order.
  for (double& v : c.block_transform) v = in.read_bit_double();
}

}  // namespace

MLeaderContext read_mleader_context(RecordStreams& streams, StreamReaderKind kind, bool object_context) {
  BitReader& in = streams.main;
  // AC24 and later kinds carry the R2010 fields of roots, lines and the context.
  const bool from_r2010 = kind >= StreamReaderKind::AC24;
  MLeaderContext c;
  // These four are set before reading because read_text_part, the only place that overwrites them,
  // runs only for text content.
  c.text_normal = {};
  c.text_color = Color::by_layer();
  c.background_color = Color::by_layer();
  c.word_break = false;

  std::int32_t root_count = in.read_bit_long();
  // An entity's non-positive count goes to read_list unchanged and yields no roots, as the tests
  // show for -5. Only the context-data object reads flag bits instead.
  if (root_count <= 0 && object_context) root_count = roots_from_flags(in, c);
  read_list(in, root_count, kMinRootBits, c.roots, [&] { return read_root(streams, from_r2010); });

  c.overall_scale = in.read_bit_double();
  c.content_base_point = in.read_3bd();
  c.text_height = in.read_bit_double();
  c.arrow_head_size = in.read_bit_double();
  c.landing_gap = in.read_bit_double();
  c.left_attachment = attachment(in.read_bit_short());
  c.right_attachment = attachment(in.read_bit_short());
  c.text_align_type = one_or_two_else_zero(in.read_bit_short());
  c.attachment_type = one_else_zero(in.read_bit_short());
  c.has_text_contents = in.read_bit();
  // Text and block content exclude each other: with text the block bit is never read, so
  // has_block_contents stays false.
  if (c.has_text_contents) {
    read_text_part(streams, c);
  } else {
    c.has_block_contents = in.read_bit();
    if (c.has_block_contents) read_block_part(streams, c);
  }
  c.base_point = in.read_3bd();
  c.base_direction = in.read_3bd();
  c.base_vertical = in.read_3bd();
  c.normal_reversed = in.read_bit();
  // Older records leave the top and bottom attachments at their defaults, which the tests expect
  // to be 9.
  if (from_r2010) {
    c.text_top_attachment = attachment(in.read_bit_short());
    c.text_bottom_attachment = attachment(in.read_bit_short());
  }
  return c;
}

MultiLeaderRecord read_multileader(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  BitReader& in = streams.main;
  const bool from_r2010 = kind >= StreamReaderKind::AC24;
  MultiLeaderRecord r;
  // Before R2010 no version is stored, and the record keeps its default of 2.
  if (from_r2010) r.version = in.read_bit_short();
  // The entity's context always carries its root count, never flag bits, so object_context is
  // false.
  r.context = read_mleader_context(streams, kind, false);
  r.style_handle = streams.read_handle_reference();
  r.property_override_flags = static_cast<std::uint32_t>(in.read_bit_long());
  r.leader_line_type = in.read_bit_short();
  r.leader_color = read_cmc(streams);
  r.leader_line_type_handle = streams.read_handle_reference();
  r.leader_line_weight = static_cast<std::uint32_t>(in.read_bit_long());
  r.landing_enabled = in.read_bit();
  r.dogleg_enabled = in.read_bit();
  r.landing_distance = in.read_bit_double();
  r.arrow_head_handle = streams.read_handle_reference();
  r.arrow_size = in.read_bit_double();
  r.content_type = in.read_bit_short();
  r.text_style_handle = streams.read_handle_reference();
  r.text_left_attachment = in.read_bit_short();
  r.text_right_attachment = in.read_bit_short();
  r.text_angle_type = in.read_bit_short();
  r.text_alignment_type = in.read_bit_short();
  r.text_color = read_cmc(streams);
  r.frame_text = in.read_bit();
  r.block_content_handle = streams.read_handle_reference();
  r.block_color = read_cmc(streams);
  r.block_scale = in.read_3bd();
  r.block_rotation = in.read_bit_double();
  r.block_connection_type = in.read_bit_short();
  r.annotation_scale_enabled = in.read_bit();
  if (!from_r2010) {
    // Lines of older records carry no style of their own: they take the entity's.
    for (MLeaderRoot& root : r.context.roots) {
      for (MLeaderLine& line : root.lines) {
        // These fields are folded the same way an R2010 line's own fields are, so a leader line
        // type of 5 becomes 1 and a weight BL of 25 becomes weight 25.
        line.leader_type = zero_or_two_else_one(r.leader_line_type);
        line.color = r.leader_color;
        line.line_type_handle = optional_handle(r.leader_line_type_handle);
        line.line_weight = LineWeight::from_code(static_cast<std::uint16_t>(r.leader_line_weight));
        line.arrow_symbol_handle = optional_handle(r.arrow_head_handle);
        line.arrow_size = r.arrow_size;
      }
    }
  }
  // Up to R2004 (AC18) a list of arrow heads follows. Each entry's default bit is read only to
  // keep the stream in step, and then dropped.
  if (kind <= StreamReaderKind::AC18) {
    read_list(in, in.read_bit_long(), kMinArrowHeadBits, r.arrow_heads, [&] {
      in.read_bit();  // whether it is the default arrow head
      return optional_handle(streams.read_handle_reference());
    });
  }
  // The count is 4 bits at least per label, the ui index BS and width BD; the handle and label
  // text come through streams.
  read_list(in, in.read_bit_long(), kMinLabelBits, r.block_labels, [&] {
    MLeaderBlockLabel label;
    label.attdef_handle = optional_handle(streams.read_handle_reference());
    label.label = streams.read_text();
    label.ui_index = in.read_bit_short();
    label.width = in.read_bit_double();
    return label;
  });
  r.text_direction_negative = in.read_bit();
  r.ipe_alignment = in.read_bit_short();
  r.justification = in.read_bit_short();
  r.scale_factor = in.read_bit_double();
  // These three stay raw here, so an 11 survives; build_multileader folds them.
  if (from_r2010) {
    r.attachment_direction = in.read_bit_short();
    r.text_top_attachment = in.read_bit_short();
    r.text_bottom_attachment = in.read_bit_short();
  }
  // This test uses the file version rather than the reader kind: from AC1027 the bit is read, and
  // before that it stays false.
  if (version >= DwgVersion::AC1027) r.extend_to_text = in.read_bit();
  return r;
}

// The record is taken by value, so its context, labels and arrow heads are moved into the
// MultiLeader rather than copied. with_common then attaches the common entity data.
MultiLeader build_multileader(MultiLeaderRecord record, EntityCommon common) {
  MultiLeader m;
  // A zero handle becomes no handle, as the tests expect for a style handle of 0 and a value for
  // 0x30.
  m.style_handle = optional_handle(record.style_handle);
  m.context = std::move(record.context);
  m.leader_line_type_handle = optional_handle(record.leader_line_type_handle);
  m.arrow_head_handle = optional_handle(record.arrow_head_handle);
  m.text_style_handle = optional_handle(record.text_style_handle);
  m.block_content_handle = optional_handle(record.block_content_handle);
  m.block_labels = std::move(record.block_labels);
  m.arrow_heads = std::move(record.arrow_heads);
  m.landing_distance = record.landing_distance;
  m.arrow_size = record.arrow_size;
  m.block_rotation = record.block_rotation;
  m.block_scale = record.block_scale;
  m.scale_factor = record.scale_factor;
  m.leader_line_weight = LineWeight::from_code(static_cast<std::uint16_t>(record.leader_line_weight));
  m.leader_color = record.leader_color;
  m.text_color = record.text_color;
  m.block_color = record.block_color;
  m.property_override_flags = record.property_override_flags;
  m.attachment_direction = one_else_zero(record.attachment_direction);
  m.block_connection_type = one_else_zero(record.block_connection_type);
  m.leader_line_type = zero_or_two_else_one(record.leader_line_type);
  // Justification keeps 1 and 3; 0, 2 and every other value become 2.
  m.justification = record.justification == 1 || record.justification == 3 ? record.justification : 2;
  m.text_alignment_type = one_or_two_else_zero(record.text_alignment_type);
  m.text_angle_type = zero_or_two_else_one(record.text_angle_type);
  // Content types 0 to 3 stay; 7 or any larger value becomes 0.
  m.content_type = record.content_type <= 3 ? record.content_type : 0;
  m.text_left_attachment = attachment(record.text_left_attachment);
  m.text_right_attachment = attachment(record.text_right_attachment);
  m.text_bottom_attachment = attachment(record.text_bottom_attachment);
  // 9, the record default kept by older files, is in range and stays 9.
  m.text_top_attachment = attachment(record.text_top_attachment);
  m.version = record.version;
  m.ipe_alignment = record.ipe_alignment;
  m.landing_enabled = record.landing_enabled;
  m.dogleg_enabled = record.dogleg_enabled;
  m.frame_text = record.frame_text;
  m.text_direction_negative = record.text_direction_negative;
  m.annotation_scale_enabled = record.annotation_scale_enabled;
  m.extend_to_text = record.extend_to_text;
  return with_common(std::move(m), std::move(common));
}

}  // namespace quillmar
