/*
 * Plain data for a multileader style, covering leader line, landing and dogleg, arrowhead, text
 * and block-content settings, then scale, annotative and attachment options, in the record's
 * order. The style's references to other objects are optional handles, while its own handle and
 * owner are plain handles.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// An MLEADERSTYLE object, fields in the order of the record. Absent handles were 0.
struct MLeaderStyle {
  std::uint16_t content_type = 0;
  std::uint16_t draw_multileader_order = 0;
  std::uint16_t draw_leader_order = 0;
  std::int32_t max_leader_points = 0;
  double first_segment_angle = 0.0;
  double second_segment_angle = 0.0;
  std::uint16_t leader_line_type = 0;
  Color leader_line_color;
  // Check has_value before resolving any of the four optional handles; an empty one means the
  // record gave no reference.
  std::optional<Handle> leader_linetype_handle;
  LineWeight leader_line_weight;
  bool enable_landing = false;
  double landing_gap = 0.0;
  bool enable_dogleg = false;
  double dogleg_length = 0.0;
  std::string description;
  std::optional<Handle> arrow_head_block_handle;
  double arrow_head_size = 0.0;
  std::string default_text;
  std::optional<Handle> text_style_handle;
  std::uint16_t text_left_attachment = 0;
  std::uint16_t text_right_attachment = 0;
  std::uint16_t text_angle_type = 0;
  std::uint16_t text_alignment_type = 0;
  Color text_color;
  double text_height = 0.0;
  bool enable_frame_text = false;
  bool always_align_text_left = false;
  double align_space = 0.0;
  std::optional<Handle> block_content_handle;
  Color block_content_color;
  Vector3D block_content_scale;
  bool enable_block_content_scale = false;
  double block_content_rotation = 0.0;
  bool enable_block_content_rotation = false;
  std::uint16_t block_content_connection_type = 0;
  double scale_factor = 0.0;
  bool overwrite_property_value = false;
  bool is_annotative = false;
  double break_gap_size = 0.0;
  std::uint16_t text_attachment_direction = 0;
  std::uint16_t bottom_text_attachment_direction = 0;
  std::uint16_t top_text_attachment_direction = 0;
  bool extra_flag = false;  // AC1027 and later
  // object_handle and object_owner_handle in object.hpp reach these two members through the Object
  // variant, so they must keep these names.
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
