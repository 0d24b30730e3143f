/*
 * Decodes the VIEW, UCS and VPORT table records. Each reader takes the own handle and name first,
 * then reads the main bit stream field by field in stream order, and reads the handle references
 * last. Blocks are gated on the reader kind: AC15 and later add render mode and UCS data, and AC21
 * and later add lighting, grid fields and more handles. Every read advances the streams, so each
 * field must be read in exactly this order, or every later field shifts. The anonymous helpers
 * read the parts that VIEW and VPORT share.
 */
#include "io/dwg/dwg_document_builder/table_records/view_records.hpp"

namespace quillmar {
namespace {

// Camera fields shared by VIEW and VPORT. The center is read as two raw doubles, and the target
// and direction as 3D bit doubles.
ViewCamera read_camera(BitReader& main) {
  ViewCamera c;
  c.height = main.read_bit_double();
  c.width = main.read_bit_double();
  c.center = main.read_2rd();
  c.target = main.read_3bd();
  c.direction = main.read_3bd();
  c.twist = main.read_bit_double();
  c.lens_length = main.read_bit_double();
  c.front_clip = main.read_bit_double();
  c.back_clip = main.read_bit_double();
  return c;
}

// One bit per flag, filled in array order, so element 0 is the mode bit of value 1.
ViewModeBits read_view_mode(BitReader& main) {
  ViewModeBits bits{};
  for (bool& bit : bits) bit = main.read_bit();
  return bits;
}

// Takes the record streams rather than the main reader because the ambient colour is read through
// them. Only called for AC21 and later.
ViewLighting read_lighting(RecordStreams& streams) {
  ViewLighting l;
  l.use_default_lights = streams.main.read_bit();
  l.default_lighting_type = streams.main.read_raw_char();
  l.brightness = streams.main.read_bit_double();
  l.contrast = streams.main.read_bit_double();
  l.ambient_color = read_cmc(streams);
  return l;
}

// Reads origin, X axis and Y axis in that order into the given targets. VIEW, UCS and VPORT all
// use it.
void read_ucs_axes(BitReader& main, Vector3D& origin, Vector3D& x_axis, Vector3D& y_axis) {
  origin = main.read_3bd();
  x_axis = main.read_3bd();
  y_axis = main.read_3bd();
}

}  // namespace

ViewRecord read_view_record(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  ViewRecord r;
  r.handle = streams.own_handle;
  r.name = streams.read_text();
  r.xref_flags = main.read_table_entry_xref_flags(kind);
  r.camera = read_camera(main);
  r.view_mode = read_view_mode(main);
  // Before AC15 render_mode stays empty, and before AC21 lighting keeps the ViewLighting defaults.
  if (kind >= StreamReaderKind::AC15) r.render_mode = main.read_raw_char();
  if (kind >= StreamReaderKind::AC21) r.lighting = read_lighting(streams);
  r.pspace = main.read_bit();
  if (kind >= StreamReaderKind::AC15) {
    r.associated_ucs = main.read_bit();
    // The UCS block exists only when this bit is set; otherwise ucs keeps the UcsBlock defaults.
    if (r.associated_ucs) {
      read_ucs_axes(main, r.ucs.origin, r.ucs.x_axis, r.ucs.y_axis);
      r.ucs.elevation = main.read_bit_double();
      r.ucs.ortho_view_type = main.read_bit_short();
    }
  }
  if (kind >= StreamReaderKind::AC21) r.camera_plottable = main.read_bit();
  // Handle references follow all main-stream fields, in a fixed order of their own.
  r.xref_block_handle = streams.read_handle_reference();
  if (kind >= StreamReaderKind::AC21) {
    r.background_handle = streams.read_handle_reference();
    r.visual_style_handle = streams.read_handle_reference();
    r.sun_handle = streams.read_handle_reference();
  }
  // These two handles are present under the same condition as the UCS block above; before AC15
  // associated_ucs stays false, so both stay 0.
  if (kind >= StreamReaderKind::AC15 && r.associated_ucs) {
    r.base_ucs_handle = streams.read_handle_reference();
    r.named_ucs_handle = streams.read_handle_reference();
  }
  // Although AC21-only, the live section handle comes after the UCS handles, so it cannot join the
  // AC21 block above.
  if (kind >= StreamReaderKind::AC21) r.live_section_handle = streams.read_handle_reference();
  return r;
}

UcsRecord read_ucs_record(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  UcsRecord r;
  r.handle = streams.own_handle;
  r.name = streams.read_text();
  r.xref_flags = main.read_table_entry_xref_flags(kind);
  read_ucs_axes(main, r.origin, r.x_axis, r.y_axis);
  // Before AC15 ortho stays empty.
  if (kind >= StreamReaderKind::AC15) {
    UcsOrthoGroup ortho;
    ortho.elevation = main.read_bit_double();
    ortho.ortho_view_type = main.read_bit_short();
    ortho.ortho_type = main.read_bit_short();
    r.ortho = ortho;
  }
  r.xref_block_handle = streams.read_handle_reference();
  if (kind >= StreamReaderKind::AC15) {
    r.base_ucs_handle = streams.read_handle_reference();
    r.named_ucs_handle = streams.read_handle_reference();
  }
  return r;
}

VPortRecord read_vport_record(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  VPortRecord r;
  r.handle = streams.own_handle;
  r.name = streams.read_text();
  // Unlike VIEW and UCS, VPORT keeps only the dependent bit of the xref flags.
  r.xref_dependent = main.read_table_entry_xref_flags(kind).xref_dependent;
  r.camera = read_camera(main);
  r.view_mode = read_view_mode(main);
  if (kind >= StreamReaderKind::AC15) r.render_mode = main.read_raw_char();
  if (kind >= StreamReaderKind::AC21) r.lighting = read_lighting(streams);
  r.lower_left = main.read_2rd();
  r.upper_right = main.read_2rd();
  r.ucs_follow = main.read_bit();
  r.circle_zoom = main.read_bit_short();
  r.fast_zoom = main.read_bit();
  r.ucs_icon[0] = main.read_bit();
  r.ucs_icon[1] = main.read_bit();
  r.grid_on = main.read_bit();
  r.grid_spacing = main.read_2rd();
  r.snap_on = main.read_bit();
  r.snap_style = main.read_bit();
  r.snap_isopair = main.read_bit_short();
  r.snap_rotation = main.read_bit_double();
  r.snap_base = main.read_2rd();
  r.snap_spacing = main.read_2rd();
  // In VPORT the UCS data depends only on the version, not on a flag as in VIEW.
  if (kind >= StreamReaderKind::AC15) {
    r.extra_ucs_bit = main.read_bit();
    r.ucs_per_viewport = main.read_bit();
    read_ucs_axes(main, r.ucs.origin, r.ucs.x_axis, r.ucs.y_axis);
    r.ucs.elevation = main.read_bit_double();
    r.ucs.ortho_view_type = main.read_bit_short();
  }
  if (kind >= StreamReaderKind::AC21) {
    // Before AC21 grid_flags and grid_major keep their defaults of 2 and 5.
    r.grid_flags = main.read_bit_short();
    r.grid_major = main.read_bit_short();
  }
  r.xref_block_handle = streams.read_handle_reference();
  if (kind >= StreamReaderKind::AC21) {
    r.background_handle = streams.read_handle_reference();
    r.visual_style_handle = streams.read_handle_reference();
    r.sun_handle = streams.read_handle_reference();
  }
  // VPORT reads the named UCS handle before the base one, the reverse of VIEW and UCS; swapping
  // these lines would put each handle in the other field.
  if (kind >= StreamReaderKind::AC15) {
    r.named_ucs_handle = streams.read_handle_reference();
    r.base_ucs_handle = streams.read_handle_reference();
  }
  return r;
}

}  // namespace quillmar
