/*
 * Turns one table record into the table entry that is stored, one free function for each record
 * kind. Kept values are copied, absent optional values become fixed defaults, and a few values are
 * derived: line weights from codes, layer transparency from raw extended data, viewport aspect
 * ratios, render modes limited to 0–6, and the flags of linetype pattern elements. The layer and
 * dimension-style builders resolve handles to names through NameLookups, so those lookups must
 * already hold the names of the records they point to; the layer builder also reads the document's
 * extended data. VIEW and VPORT entries share their camera, lighting and UCS values through one
 * template.
 */
#include "io/dwg/dwg_document_builder/table_entries.hpp"

#include <cmath>

namespace quillmar {
namespace {

// The extended-data code of a 32-bit integer.
constexpr std::uint8_t kEedLongCode = 71;

// Stored render modes run from 0 to 6; anything else is 0.
std::uint8_t render_mode_or_zero(std::optional<std::uint8_t> mode) { return mode && *mode < 7 ? *mode : 0; }

// Bit i of the result is set when bits[i] is true; for example true, false, true gives 1 | 4 = 5.
std::uint8_t view_mode_byte(const ViewModeBits& bits) {
  std::uint8_t value = 0;
  for (std::size_t i = 0; i < bits.size(); ++i) value |= bits[i] ? static_cast<std::uint8_t>(1u << i) : 0;
  return value;
}

// What VIEW and VPORT entries share: the camera (but its second value), the lighting, the
// UCS block and the background, visual style and sun handles.
template <class Entry, class Record>
void copy_view_values(const Record& r, Entry& e) {
  e.name = r.name;
  e.handle = r.handle;
  // The camera width is not copied here: VPORT turns it into an aspect ratio and VIEW stores it as
  // its width.
  e.height = r.camera.height;
  e.center = r.camera.center;
  e.target = r.camera.target;
  e.direction = r.camera.direction;
  e.twist = r.camera.twist;
  e.lens_length = r.camera.lens_length;
  e.front_clip = r.camera.front_clip;
  e.back_clip = r.camera.back_clip;
  // An absent or out-of-range mode becomes 0, the same for both entry kinds.
  e.render_mode = render_mode_or_zero(r.render_mode);
  e.use_default_lights = r.lighting.use_default_lights;
  e.default_lighting_type = r.lighting.default_lighting_type;
  e.brightness = r.lighting.brightness;
  e.contrast = r.lighting.contrast;
  e.ambient_color = r.lighting.ambient_color;
  e.ucs_origin = r.ucs.origin;
  e.ucs_x_axis = r.ucs.x_axis;
  e.ucs_y_axis = r.ucs.y_axis;
  e.ucs_elevation = r.ucs.elevation;
  e.ucs_ortho_type = static_cast<std::int16_t>(r.ucs.ortho_view_type);
  e.background_handle = r.background_handle;
  e.visual_style_handle = r.visual_style_handle;
  e.sun_handle = r.sun_handle;
  e.named_ucs_handle = r.named_ucs_handle;
  e.base_ucs_handle = r.base_ucs_handle;
}

// Uses an absolute tolerance, which is enough for the values it compares against, 0.0 and 1.0.
bool near(double value, double target) { return std::fabs(value - target) <= 1e-12; }

// A dash without any shape or text property is a plain dash.
bool is_plain_dash(const LinetypeDash& dash, Handle shape_file) {
  // A dash is plain only if every test holds; any single one failing, such as only a paired
  // shape-file handle, makes it a complex element.
  return dash.shape_flag == 0 && near(dash.x_offset, 0.0) && near(dash.y_offset, 0.0) && near(dash.scale, 1.0) &&
         shape_file == 0 && near(dash.rotation, 0.0) && dash.complex_shape_code == 0;
}

}  // namespace

// Scans the blocks in order and decides on the first one of the application: bytes[0] is the code,
// bytes[1] the low (alpha) byte and bytes[4] the top byte. For example 71, 0x4C, 0, 0, 2 gives 255
// − 76 = 179. An empty list gives 0.
std::uint8_t layer_transparency(const std::vector<RawEedBlock>& eed, Handle transparency_app) {
  for (const RawEedBlock& block : eed) {
    if (block.application_handle != transparency_app) continue;
    const auto& b = block.bytes;
    // Returns instead of skipping, so a short or wrongly coded first block hides any later block
    // of the same application.
    if (b.size() < 5 || b[0] != kEedLongCode) return 0;
    return b[4] == 2 || b[4] == 3 ? static_cast<std::uint8_t>(255 - b[1]) : 0;
  }
  return 0;
}

Layer make_layer_entry(const LayerRecord& r, const NameLookups& names, std::optional<Handle> transparency_app,
                       const Document& document) {
  Layer layer;
  layer.name = r.name;
  // Handle 0 skips the lookup; both that and a handle missing from the lookup give "Continuous".
  auto linetype = r.linetype_handle != 0 ? names.linetype_names.find(r.linetype_handle) : names.linetype_names.end();
  layer.linetype = linetype != names.linetype_names.end() ? linetype->second : "Continuous";
  layer.handle = r.handle;
  layer.material_handle = r.material_handle.value_or(0);
  layer.plot_style_handle = r.plot_style_handle.value_or(0);
  layer.xref_block_handle = r.xref_block_handle;
  // A negative code becomes a large unsigned value in the cast (−1 becomes 0xFFFF), and from_code
  // maps those to the special weights.
  layer.line_weight = LineWeight::from_code(static_cast<std::uint16_t>(r.line_weight));
  layer.color = r.color;
  layer.frozen = r.frozen;
  layer.off = r.off;
  layer.frozen_in_new_viewports = r.frozen_in_new_viewports;
  layer.locked = r.locked;
  layer.plot = r.plot;
  layer.xref_dependent = r.xref_dependent;
  // Without the application, or without any extended data in the document, the transparency keeps
  // its default, 0.
  if (transparency_app && !document.object_extended_data.empty()) {
    auto eed = document.object_extended_data.find(r.handle);
    if (eed != document.object_extended_data.end()) layer.transparency = layer_transparency(eed->second, *transparency_app);
  }
  return layer;
}

LineType make_linetype_entry(const LinetypeRecord& r) {
  LineType entry;
  entry.name = r.name;
  entry.description = r.description;
  entry.handle = r.handle;
  entry.pattern_length = r.pattern_length;
  entry.alignment = U'A';  // the only alignment there is; the stored byte is not trusted
  entry.xref_dependent = r.xref_dependent;
  entry.elements.reserve(r.dashes.size());
  for (std::size_t i = 0; i < r.dashes.size(); ++i) {
    const LinetypeDash& dash = r.dashes[i];
    // Shape-file handles pair with dashes by index; a dash past the end of that list gets handle
    // 0.
    const Handle shape_file = i < r.shape_file_handles.size() ? r.shape_file_handles[i] : 0;
    LineTypeElement element;
    element.length = dash.length;
    // A plain dash keeps only its length; flags, text, shape number and offset stay at their
    // defaults.
    if (!is_plain_dash(dash, shape_file)) {
      // The complex part, with the flags of a DXF pattern element: 1 absolute rotation, 2 a
      // text, 4 a shape.
      const bool text = (dash.shape_flag & kDashHasText) != 0;
      if (text) {
        element.text = dash.text;
      } else {
        element.shape_number = static_cast<std::int16_t>(dash.complex_shape_code);
      }
      // Text wins over shape; for example, a text dash whose stored flag also has the
      // absolute-rotation bit gets 2 | 1 = 3.
      element.shape_flags = static_cast<std::int16_t>((text ? 2 : 4) | (dash.shape_flag & kDashRotationAbsolute));
      element.style_handle = shape_file;
      element.offset = Vector2D{dash.x_offset, dash.y_offset};
      element.scale = dash.scale;
      element.rotation = dash.rotation;
    }
    entry.elements.push_back(std::move(element));
  }
  return entry;
}

TextStyle make_text_style_entry(const TextStyleRecord& r) {
  TextStyle style;
  style.name = r.name;
  style.font_file = r.font_name;
  style.big_font_file = r.big_font_name;
  style.handle = r.handle;
  style.fixed_height = r.fixed_height;
  style.width_factor = r.width_factor;
  style.oblique_angle = r.oblique_angle;
  style.last_height = r.last_height;
  // For example, generation 7 gives 6 and generation 1 gives 0: only these two bits are kept.
  style.generation_flags = r.generation & 0x06;  // 2 backwards, 4 upside down
  // Entry flag 1 marks a shape file and 4 marks vertical text.
  style.flags = static_cast<std::uint16_t>((r.is_shape_file ? 1 : 0) | (r.vertical ? 4 : 0));
  // Only a style that really comes from an external reference counts as dependent.
  style.xref_dependent = r.xref_dependent && r.xref_block_handle != 0;
  style.annotative = false;
  return style;
}

VPort make_vport_entry(const VPortRecord& r) {
  VPort v;
  copy_view_values(r, v);
  // The record holds the aspect ratio times the view height.
  v.aspect_ratio = std::fabs(r.camera.height) > 1e-10 ? r.camera.width / r.camera.height : 1.0;
  v.lower_left = r.lower_left;
  v.upper_right = r.upper_right;
  v.snap_base = r.snap_base;
  v.snap_spacing = r.snap_spacing;
  v.grid_spacing = r.grid_spacing;
  v.snap_rotation = r.snap_rotation;
  v.circle_zoom = static_cast<std::int16_t>(r.circle_zoom);
  v.grid_flags = static_cast<std::int16_t>(r.grid_flags);
  v.grid_major = static_cast<std::int16_t>(r.grid_major);
  v.snap_isopair = static_cast<std::int16_t>(r.snap_isopair);
  v.view_mode = r.view_mode;
  // The two icon switches become bits 1 and 2; both on gives 3.
  v.ucs_icon = static_cast<std::uint8_t>((r.ucs_icon[0] ? 1 : 0) | (r.ucs_icon[1] ? 2 : 0));
  v.fast_zoom = r.fast_zoom;
  v.grid_on = r.grid_on;
  v.snap_on = r.snap_on;
  v.snap_style = r.snap_style;
  v.ucs_per_viewport = r.ucs_per_viewport;
  return v;
}

VpEntityHeader make_vp_entity_header_entry(const VpEntityHeaderRecord& r) {
  VpEntityHeader h;
  h.name = r.name;
  h.handle = r.handle;
  h.flag = r.on;
  h.viewport_handle = r.viewport_entity_handle;
  h.next_handle = r.related_entry_handle;
  return h;
}

DimStyle make_dim_style_entry(const DimStyleRecord& r, const NameLookups& names) {
  // Starts from the whole stored value set, then overwrites the handle fields, the text style name
  // and the annotative flag.
  DimStyle d = r.values;
  d.dimtxsty_handle = r.text_style_handle;
  // As with a layer's linetype, handle 0 or an unknown handle gives "Standard".
  auto style = r.text_style_handle != 0 ? names.text_style_names.find(r.text_style_handle) : names.text_style_names.end();
  d.dimtxsty = style != names.text_style_names.end() ? style->second : "Standard";
  d.dimldrblk_handle = r.leader_block_handle.value_or(0);
  d.dimblk_handle = r.arrow_block_handle.value_or(0);
  d.dimblk1_handle = r.arrow_block_1_handle.value_or(0);
  d.dimblk2_handle = r.arrow_block_2_handle.value_or(0);
  d.dimltype = r.linetype_handle;
  d.dimltex1 = r.extension_line_1_linetype_handle;
  d.dimltex2 = r.extension_line_2_linetype_handle;
  d.annotative = false;
  return d;
}

View make_view_entry(const ViewRecord& r) {
  View v;
  copy_view_values(r, v);
  v.width = r.camera.width;
  v.view_mode = view_mode_byte(r.view_mode);
  v.paper_space = r.pspace;
  v.has_ucs = r.associated_ucs;
  v.live_section_handle = r.live_section_handle;
  return v;
}

Ucs make_ucs_entry(const UcsRecord& r) {
  Ucs u;
  u.name = r.name;
  u.handle = r.handle;
  u.origin = r.origin;
  u.x_axis = r.x_axis;
  u.y_axis = r.y_axis;
  // With no ortho group, the default group gives elevation 0 and both ortho types 0.
  const UcsOrthoGroup ortho = r.ortho.value_or(UcsOrthoGroup{});
  u.elevation = ortho.elevation;
  u.ortho_view_type = static_cast<std::int16_t>(ortho.ortho_view_type);
  u.ortho_type = static_cast<std::int16_t>(ortho.ortho_type);
  u.base_ucs_handle = r.base_ucs_handle;
  u.named_ucs_handle = r.named_ucs_handle;
  return u;
}

AppId make_app_id_entry(const AppIdRecord& r) { return AppId{r.name, r.handle}; }

BlockRecord make_block_record_entry(const BlockHeaderRecord& r) {
  BlockRecord b;
  b.name = r.name;
  b.xref_path = r.xref_path;
  b.description = r.description.value_or(std::string());
  b.insert_count_bytes = r.insert_count_bytes;
  b.preview_data = r.preview_data;
  b.insert_handles = r.insert_handles;
  b.handle = r.handle;
  b.block_entity_handle = r.block_entity_handle;
  b.end_block_handle = r.endblk_entity_handle;
  b.layout_handle = r.layout_handle.value_or(0);
  b.base_point = r.base_point;
  // No stored units gives 0; a present value is narrowed to 16 bits.
  b.units = static_cast<std::int16_t>(r.insert_units.value_or(0));
  b.anonymous = r.anonymous;
  b.has_attributes = r.has_attributes;
  b.is_xref = r.is_xref;
  b.is_xref_overlaid = r.is_xref_overlaid;
  b.explodable = r.explodable.value_or(true);
  // Any nonzero scaling value, such as 2, gives 1; an absent one gives 0.
  b.scaling = r.block_scaling.value_or(0) != 0 ? 1 : 0;
  return b;
}

}  // namespace quillmar
