/*
 * Holds the decoded values of section view styles, detail view styles, the section manager and
 * section-plane settings as plain structs. Both view-style kinds begin with a ViewStyleHeader and
 * then carry a class version of their own. All types compare memberwise through defaulted
 * equality, so vector order and exact double values matter. summarize_section_view_style takes a
 * full SectionViewStyle by const reference and returns the smaller SectionViewStyleSummary by
 * value.
 */
#pragma once
// Styles of section and detail views, the drawing-wide section manager and the settings of
// section planes.

#include <cstdint>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "objects/section_view_style_summary.hpp"

namespace quillmar {

// The start of both view-style kinds. The display name and flags exist from AC1032 on.
struct ViewStyleHeader {
  std::int16_t header_class_version = 0;
  std::string description;
  bool modified_for_recompute = false;
  std::string display_name;
  std::int32_t view_style_flags = 0;
  friend bool operator==(const ViewStyleHeader&, const ViewStyleHeader&) = default;
};

struct DetailViewStyle {
  ViewStyleHeader header;
  // The kind's own class version, separate from header.header_class_version, which comes before it
  // in the struct.
  std::int16_t class_version = 0;
  std::int32_t flags = 0;
  Handle identifier_text_style = 0;
  Color identifier_color;
  double identifier_height = 0.0;
  std::string identifier_exclude_characters;
  double identifier_offset = 0.0;
  std::uint8_t identifier_placement = 0;
  Handle arrow_symbol = 0;
  Color arrow_symbol_color;
  double arrow_symbol_size = 0.0;
  Handle boundary_line_type = 0;
  std::int32_t boundary_line_weight = 0;
  Color boundary_line_color;
  Handle view_label_text_style = 0;
  Color view_label_text_color;
  double view_label_text_height = 0.0;
  std::int32_t view_label_attachment = 0;
  double view_label_offset = 0.0;
  std::int32_t view_label_alignment = 0;
  std::string view_label_pattern;
  Handle connection_line_type = 0;
  std::int32_t connection_line_weight = 0;
  Color connection_line_color;
  Handle border_line_type = 0;
  std::int32_t border_line_weight = 0;
  Color border_line_color;
  std::uint8_t model_edge = 0;
  friend bool operator==(const DetailViewStyle&, const DetailViewStyle&) = default;
};

struct SectionViewStyle {
  ViewStyleHeader header;
  std::int16_t class_version = 0;
  std::int32_t flags = 0;
  Handle identifier_text_style = 0;
  Color identifier_color;
  double identifier_height = 0.0;
  // Two arrow symbols, start and end, where DetailViewStyle has one; both are handles, 0 when
  // unset.
  Handle arrow_start_symbol = 0;
  Handle arrow_end_symbol = 0;
  Color arrow_symbol_color;
  double arrow_symbol_size = 0.0;
  std::string identifier_exclude_characters;
  double arrow_extension_length = 0.0;
  Handle plane_line_type = 0;
  std::int32_t plane_line_weight = 0;
  Color plane_line_color;
  Handle bend_line_type = 0;
  std::int32_t bend_line_weight = 0;
  Color bend_line_color;
  double bend_line_length = 0.0;
  double end_line_overshoot = 0.0;
  Handle view_label_text_style = 0;
  Color view_label_text_color;
  double view_label_text_height = 0.0;
  std::int32_t view_label_attachment = 0;
  double view_label_offset = 0.0;
  std::int32_t view_label_alignment = 0;
  std::string view_label_pattern;
  Color hatch_color;
  Color hatch_background_color;
  std::string hatch_pattern;
  double hatch_scale = 0.0;
  std::int32_t hatch_transparency = 0;
  bool flag_a = false;
  bool flag_b = false;
  std::int32_t identifier_position = 0;
  double identifier_offset = 0.0;
  std::int32_t arrow_position = 0;
  double end_line_length = 0.0;
  // Equality compares the angles element by element, so the same angles in another order make two
  // styles differ.
  std::vector<double> hatch_angles;
  friend bool operator==(const SectionViewStyle&, const SectionViewStyle&) = default;
};

// What the document keeps of a section view style.
SectionViewStyleSummary summarize_section_view_style(const SectionViewStyle& style);

struct SectionManager {
  bool requires_full_update = false;
  // Section handles in stored order; requires_full_update is compared with them, so two managers
  // differ if only the flag differs.
  std::vector<Handle> sections;
  friend bool operator==(const SectionManager&, const SectionManager&) = default;
};

struct SectionGeometrySettings {
  // Each geometry entry carries its own section_type beside the one in its SectionTypeSettings;
  // nothing in the struct requires them to match.
  std::int32_t section_type = 0;
  std::int32_t geometry = 0;
  std::int32_t flags = 0;
  Color color;
  std::string layer;
  std::string line_type;
  double line_type_scale = 0.0;
  std::string plot_style_name;
  std::int32_t line_weight = 0;  // not stored in R13/R14 records
  std::int16_t face_transparency = 0;
  std::int16_t edge_transparency = 0;
  std::int16_t hatch_pattern_type = 0;
  std::string hatch_pattern_name;
  double hatch_angle = 0.0;
  double hatch_spacing = 0.0;
  double hatch_scale = 0.0;
  friend bool operator==(const SectionGeometrySettings&, const SectionGeometrySettings&) = default;
};

struct SectionTypeSettings {
  std::int32_t section_type = 0;
  std::int32_t generation_flags = 0;
  std::vector<Handle> source_objects;
  Handle destination_block = 0;
  std::string destination_file;
  // Each type holds its own list of geometry settings, so SectionSettings nests three levels:
  // settings, types, geometry.
  std::vector<SectionGeometrySettings> geometry_settings;
  friend bool operator==(const SectionTypeSettings&, const SectionTypeSettings&) = default;
};

struct SectionSettings {
  std::int32_t current_section_type = 0;
  std::vector<SectionTypeSettings> types;  // at most 4
  friend bool operator==(const SectionSettings&, const SectionSettings&) = default;
};

}  // namespace quillmar
