#pragma once
// The annotation context of a multileader: its leader roots and lines, its text or block content
// and the frame the content sits in. A MULTILEADER entity holds one; so does the multileader
// annotation-scale context object.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// Start and end of one interruption of a leader.
struct MLeaderPointPair {
  Vector3D start;
  Vector3D end;
  friend bool operator==(const MLeaderPointPair&, const MLeaderPointPair&) = default;
};

// The breaks of one segment of a leader line.
struct MLeaderBreak {
  std::vector<MLeaderPointPair> pairs;
  std::uint32_t segment_index = 0;
  friend bool operator==(const MLeaderBreak&, const MLeaderBreak&) = default;
};

// One leader line. Records before R2010 carry no style of their own: no handles, arrow size 0,
// weight and colour ByBlock, no overrides, straight (the entity reader then copies the
// entity's leader style in).
struct MLeaderLine {
  std::optional<Handle> line_type_handle;
  std::optional<Handle> arrow_symbol_handle;
  std::vector<Vector3D> vertices;
  std::vector<MLeaderPointPair> break_pairs;  // those of the first element of `breaks`
  std::vector<MLeaderBreak> breaks;
  double arrow_size = 0.0;
  LineWeight line_weight = LineWeight::by_block();
  Color color = Color::by_block();
  std::uint32_t line_index = 0;
  std::uint32_t first_segment_index = 0;  // that of the first element of `breaks`
  std::uint32_t break_count = 0;          // the number of elements of `breaks`
  std::uint32_t override_flags = 0;
  std::uint16_t leader_type = 1;  // 0 invisible, 1 straight, 2 spline
  friend bool operator==(const MLeaderLine&, const MLeaderLine&) = default;
};

// A group of leader lines attached at one point of the content.
struct MLeaderRoot {
  std::vector<MLeaderPointPair> break_pairs;  // breaks of the landing
  std::vector<MLeaderLine> lines;
  Vector3D connection_point;
  Vector3D direction;  // of the landing from the connection point
  double landing_distance = 0.0;
  std::uint32_t leader_index = 0;
  std::uint16_t attachment_direction = 0;  // 1 as read, anything else 0; 0 before R2010
  bool content_valid = false;
  bool second_flag = false;
  friend bool operator==(const MLeaderRoot&, const MLeaderRoot&) = default;
};

// The identity, row-major.
inline constexpr std::array<double, 16> kIdentityBlockTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The defaults are those of a new multileader; a context read from a record keeps other
// defaults in the branches the record leaves out (see `read_mleader_context`).
struct MLeaderContext {
  std::optional<Handle> text_style_handle;    // with text content
  std::optional<Handle> block_record_handle;  // with block content
  std::optional<Handle> extra_handle;         // absent in every context read for an entity
  std::vector<MLeaderRoot> roots;
  std::string text;  // with the inline formatting codes of multi-line text
  std::vector<double> column_sizes;
  double overall_scale = 1.0;
  Vector3D content_base_point;
  Vector3D text_normal{0.0, 0.0, 1.0};
  Vector3D text_location;
  Vector3D text_direction{1.0, 0.0, 0.0};
  double text_rotation = 0.0;
  double text_height = 0.18;
  double boundary_width = 0.0;
  double boundary_height = 0.0;
  double line_spacing_factor = 1.0;
  Vector3D block_normal{0.0, 0.0, 1.0};
  Vector3D block_location;
  Vector3D block_scale{1.0, 1.0, 1.0};
  double block_rotation = 0.0;
  double column_width = 0.0;
  double column_gutter = 0.0;
  double background_scale = 1.5;
  Vector3D base_point;                     // origin of the content frame
  Vector3D base_direction{1.0, 0.0, 0.0};  // its x direction
  Vector3D base_vertical{0.0, 1.0, 0.0};   // its y direction
  double arrow_head_size = 0.18;
  double landing_gap = 0.09;
  std::array<double, 16> block_transform = kIdentityBlockTransform;  // as the record stores it
  Color text_color = Color::by_block();
  Color block_color = Color::by_block();
  Color background_color = Color::by_block();
  std::uint32_t background_transparency = 0;
  std::uint16_t line_spacing_style = 1;  // 2 as read, else 1
  std::uint16_t attachment_type = 0;     // 1 as read, else 0
  std::uint16_t text_alignment = 2;      // 1, 2 or 3 as read, else 2
  std::uint16_t text_align_type = 0;     // 0, 1 or 2 as read, else 0
  std::uint16_t flow_direction = 1;      // 1, 3 or 5 as read, else 1
  std::uint16_t left_attachment = 2;     // 0 to 10 as read, else 2 (so the next three)
  std::uint16_t right_attachment = 2;
  std::uint16_t text_top_attachment = 9;     // read from R2010
  std::uint16_t text_bottom_attachment = 9;  // read from R2010
  std::uint16_t column_type = 0;
  // Set only by the context object when its roots are counted by flag bits; `object_code`
  // holds those five bits, the first in bit 0.
  bool object_flag = false;
  bool has_text_contents = false;
  bool text_height_automatic = false;
  bool word_break = true;
  bool text_flag = false;  // the last flag of the text part
  bool has_block_contents = false;
  bool column_flow_reversed = false;
  bool background_enabled = false;
  bool background_mask_fill = false;
  bool normal_reversed = false;
  std::uint8_t object_code = 0;

  friend bool operator==(const MLeaderContext&, const MLeaderContext&) = default;
};

}  // namespace quillmar
