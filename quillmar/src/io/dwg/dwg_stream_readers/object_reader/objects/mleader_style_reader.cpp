/*
 * Reads an MLeaderStyle record field by field from the main, text and handle streams, clamping
 * enumerated codes through small helpers so that out-of-range input lands on a fixed default. Two
 * gates shape its start and end: a leading short and three attachment directions from the AC24
 * reader kind on, and one flag from AC1027 files on.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/mleader_style_reader.hpp"

#include <optional>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

namespace {

// 0 and 2 stay, everything else is 1 (leader line type, text angle type).
std::uint16_t zero_or_two_else_one(std::uint16_t code) { return code == 0 || code == 2 ? code : 1; }
// 1 stays 1, everything else is 0.
std::uint16_t one_else_zero(std::uint16_t code) { return code == 1 ? 1 : 0; }
// Attachments 0 to 10 stay, others are 1.
std::uint16_t attachment(std::uint16_t code) { return code <= 10 ? code : 1; }

}  // namespace

MLeaderStyle read_mleader_style(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  BitReader& main = streams.main;
  const bool from_r2010 = kind >= StreamReaderKind::AC24;
  MLeaderStyle s;
  // From the AC24 reader kind a leading short is present; it is read only to skip it.
  if (from_r2010) main.read_bit_short();
  const std::uint16_t content_type = main.read_bit_short();
  // Content types 0 to 3 stay, and any larger value, e.g. 7, becomes 2.
  s.content_type = content_type <= 3 ? content_type : 2;
  // one_else_zero keeps 1 and maps every other code, e.g. 2, to 0.
  s.draw_multileader_order = one_else_zero(main.read_bit_short());
  s.draw_leader_order = one_else_zero(main.read_bit_short());
  s.max_leader_points = main.read_bit_long();
  s.first_segment_angle = main.read_bit_double();
  s.second_segment_angle = main.read_bit_double();
  s.leader_line_type = zero_or_two_else_one(main.read_bit_short());
  s.leader_line_color = read_cmc(streams);
  s.leader_linetype_handle = optional_handle(streams.read_handle_reference());
  // The weight is stored as a long but narrowed to 16 bits before decoding, so only its low 16
  // bits count.
  s.leader_line_weight = LineWeight::from_code(static_cast<std::uint16_t>(main.read_bit_long()));
  s.enable_landing = main.read_bit();
  s.landing_gap = main.read_bit_double();
  s.enable_dogleg = main.read_bit();
  s.dogleg_length = main.read_bit_double();
  s.description = streams.read_text();
  s.arrow_head_block_handle = optional_handle(streams.read_handle_reference());
  s.arrow_head_size = main.read_bit_double();
  s.default_text = streams.read_text();
  s.text_style_handle = optional_handle(streams.read_handle_reference());
  s.text_left_attachment = attachment(main.read_bit_short());
  s.text_right_attachment = attachment(main.read_bit_short());
  s.text_angle_type = zero_or_two_else_one(main.read_bit_short());
  const std::uint16_t alignment = main.read_bit_short();
  // Only alignments 1 and 2 are kept; 0, 3 and anything above become 0.
  s.text_alignment_type = alignment == 1 || alignment == 2 ? alignment : 0;
  s.text_color = read_cmc(streams);
  s.text_height = main.read_bit_double();
  s.enable_frame_text = main.read_bit();
  s.always_align_text_left = main.read_bit();
  s.align_space = main.read_bit_double();
  s.block_content_handle = optional_handle(streams.read_handle_reference());
  s.block_content_color = read_cmc(streams);
  s.block_content_scale = main.read_3bd();
  s.enable_block_content_scale = main.read_bit();
  s.block_content_rotation = main.read_bit_double();
  s.enable_block_content_rotation = main.read_bit();
  s.block_content_connection_type = one_else_zero(main.read_bit_short());
  s.scale_factor = main.read_bit_double();
  s.overwrite_property_value = main.read_bit();
  s.is_annotative = main.read_bit();
  s.break_gap_size = main.read_bit_double();
  if (from_r2010) {
    s.text_attachment_direction = one_else_zero(main.read_bit_short());
    s.bottom_text_attachment_direction = attachment(main.read_bit_short());
    s.top_text_attachment_direction = attachment(main.read_bit_short());
  }
  // This flag is gated on the file version rather than the reader kind, unlike the AC24 fields
  // above.
  if (version >= DwgVersion::AC1027) s.extra_flag = main.read_bit();
  return s;
}

}  // namespace quillmar
