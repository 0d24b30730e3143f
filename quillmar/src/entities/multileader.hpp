#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entities/entity.hpp"
#include "entities/mleader_context.hpp"

namespace quillmar {

// The value of one attribute of a multileader's content block.
struct MLeaderBlockLabel {
  std::optional<Handle> attdef_handle;
  std::string label;
  double width = 0.0;
  std::uint16_t ui_index = 0;
  friend bool operator==(const MLeaderBlockLabel&, const MLeaderBlockLabel&) = default;
};

// Leader lines that end at a common content, a multi-line text or a block reference. The
// geometry lives in the annotation context; small codes are stored already normalised.
struct MultiLeader : EntityBase<MultiLeader, EntityKind::MultiLeader> {
  static constexpr std::string_view type_name = "MULTILEADER";

  std::optional<Handle> style_handle;
  MLeaderContext context;
  std::optional<Handle> leader_line_type_handle;
  std::optional<Handle> arrow_head_handle;
  std::optional<Handle> text_style_handle;
  std::optional<Handle> block_content_handle;
  std::vector<MLeaderBlockLabel> block_labels;
  std::vector<std::optional<Handle>> arrow_heads;  // records of R2004 and earlier only
  double landing_distance = 0.36;
  double arrow_size = 0.18;
  double block_rotation = 0.0;
  Vector3D block_scale{1.0, 1.0, 1.0};
  double scale_factor = 1.0;
  LineWeight leader_line_weight = LineWeight::by_layer();
  Color leader_color = Color::by_block();
  Color text_color = Color::by_block();
  Color block_color = Color::by_block();
  std::uint32_t property_override_flags = 0;
  std::uint16_t attachment_direction = 0;   // 1 as read, else 0
  std::uint16_t block_connection_type = 0;  // 1 as read, else 0
  std::uint16_t leader_line_type = 1;       // 0, 1 or 2 as read, else 1
  std::uint16_t justification = 2;          // 1, 2 or 3 as read, else 2
  std::uint16_t text_alignment_type = 0;    // 0, 1 or 2 as read, else 0
  std::uint16_t text_angle_type = 1;        // 0, 1 or 2 as read, else 1
  std::uint16_t content_type = 2;           // 0 to 3 as read, else 0
  std::uint16_t text_left_attachment = 2;   // 0 to 10 as read, else 2 (so the next three)
  std::uint16_t text_right_attachment = 2;
  std::uint16_t text_bottom_attachment = 9;  // read from R2010
  std::uint16_t text_top_attachment = 9;     // read from R2010
  std::uint16_t version = 2;                 // read from R2010
  std::uint16_t ipe_alignment = 0;
  bool landing_enabled = true;
  bool dogleg_enabled = true;
  bool frame_text = false;
  bool text_direction_negative = false;
  bool annotation_scale_enabled = false;
  bool extend_to_text = false;  // read from R2013

  // The content base point (a NaN or unbounded coordinate giving way) and every leader vertex;
  // nothing else counts.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override { apply_matrix(m); }

  // The transform body: points mapped, text and frame directions as normals, the context's text
  // height, arrow size and landing gap and the entity's landing distance and arrow size scaled by
  // the length of the mapped x axis; block content and the break lists stay.
  void apply_matrix(const Matrix4& m);
};

}  // namespace quillmar
