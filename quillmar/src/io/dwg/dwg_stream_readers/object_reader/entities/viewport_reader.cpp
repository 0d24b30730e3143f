/*
 * Reads a VIEWPORT record in two calls on the same streams. `read_viewport` takes the values from
 * the main stream into a `ViewportRecord`, stopping after the window for AC12 and reading later
 * fields only for the kinds that store them. `build_viewport` must come after it, because it reads
 * the handles from the handle stream in a fixed order: frozen layers, clip boundary, an extra AC15
 * handle, the two UCS handles and the four R2007 ones. It also splits the status word and clamps
 * the render mode, and a handle of 0 leaves the entity's default.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/viewport_reader.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

namespace {

Vector3D planar(const Vector2D& p) { return {p.x, p.y, 0.0}; }

// These compare by the enum's declaration order, so every kind from AC18 on counts as R2004 or
// later.
bool from_r2004(StreamReaderKind kind) { return kind >= StreamReaderKind::AC18; }
bool from_r2007(StreamReaderKind kind) { return kind >= StreamReaderKind::AC21; }

// Handles of 0 leave the field as it is.
void set_handle(Handle& field, Handle value) {
  if (value != 0) field = value;
}

}  // namespace

ViewportRecord read_viewport(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  ViewportRecord r;
  Viewport& v = r.values;
  v.center = in.read_3bd();
  v.width = in.read_bit_double();
  v.height = in.read_bit_double();
  // An R13/R14 record ends here: its view values live in the extended data of the viewport, and
  // its one handle names the viewport entity header record.
  if (kind == StreamReaderKind::AC12) return r;

  v.view_target = in.read_3bd();
  v.view_direction = in.read_3bd();
  v.twist_angle = in.read_bit_double();
  v.view_height = in.read_bit_double();
  v.lens_length = in.read_bit_double();
  v.front_clip_z = in.read_bit_double();
  v.back_clip_z = in.read_bit_double();
  v.snap_angle = in.read_bit_double();
  v.view_center = planar(in.read_2rd());
  v.snap_base = planar(in.read_2rd());
  v.snap_spacing = planar(in.read_2rd());
  v.grid_spacing = planar(in.read_2rd());
  v.circle_zoom = static_cast<std::int16_t>(in.read_bit_short());
  if (from_r2007(kind)) v.grid_major = static_cast<std::int16_t>(in.read_bit_short());
  // Kept signed as read; `build_viewport` treats a negative count as 0.
  r.frozen_layer_count = in.read_bit_long();
  r.status = static_cast<std::uint32_t>(in.read_bit_long());
  v.style_sheet = streams.read_text();
  // Kept as stored here; values of 7 and above become 0 only in `build_viewport`.
  r.render_mode = in.read_raw_char();
  v.ucs_at_origin = in.read_bit();
  v.ucs_per_viewport = in.read_bit();
  v.ucs_origin = in.read_3bd();
  v.ucs_x_axis = in.read_3bd();
  v.ucs_y_axis = in.read_3bd();
  v.ucs_elevation = in.read_bit_double();
  v.ucs_ortho_type = static_cast<std::int16_t>(in.read_bit_short());
  if (from_r2004(kind)) v.shade_plot_mode = static_cast<std::int16_t>(in.read_bit_short());
  if (from_r2007(kind)) {
    v.use_default_lights = in.read_bit();
    v.default_lighting_type = in.read_raw_char();
    v.brightness = in.read_bit_double();
    v.contrast = in.read_bit_double();
    v.ambient_light_color = read_cmc(streams);
  }
  return r;
}

// For 0x8020, bit 15 sets flags[0] and bit 5 sets flags[6], while bit 16 and above lie outside the
// loop's range.
ViewportStatusFlags split_viewport_status_flags(std::uint32_t status) {
  ViewportStatusFlags flags{};
  flags[0] = (status & 0x8000) != 0;
  for (unsigned bit = 0; bit < 15; ++bit) flags[bit + 1] = (status >> bit & 1) != 0;
  return flags;
}

Viewport build_viewport(ViewportRecord record, EntityCommon common, RecordStreams& streams, StreamReaderKind kind) {
  Viewport v = with_common(std::move(record.values), std::move(common));
  if (kind == StreamReaderKind::AC12) return v;
  v.status_flags = split_viewport_status_flags(record.status);
  // A stored 6 stays 6, and a stored 9 becomes 0.
  v.render_mode = record.render_mode < 7 ? record.render_mode : 0;

  // A damaged count may ask for up to 2^31 handles: reading stops where the handle stream ends,
  // since every handle past it reads as 0 and would be left out anyway.
  const std::size_t frozen = record.frozen_layer_count > 0 ? static_cast<std::size_t>(record.frozen_layer_count) : 0;
  for (const Handle layer : read_handles(streams, frozen)) {
    // A zero handle names nothing, so it is left out rather than kept as a layer.
    if (layer != 0) v.frozen_layer_handles.push_back(layer);
  }
  set_handle(v.clip_boundary_handle, read_handle_from_handle_stream(streams));
  // Read and discarded so that the UCS handles after it line up; only AC15 reads this handle.
  if (kind == StreamReaderKind::AC15) (void)read_handle_from_handle_stream(streams);
  set_handle(v.named_ucs_handle, read_handle_from_handle_stream(streams));
  set_handle(v.base_ucs_handle, read_handle_from_handle_stream(streams));
  if (from_r2007(kind)) {
    set_handle(v.background_handle, read_handle_from_handle_stream(streams));
    set_handle(v.visual_style_handle, read_handle_from_handle_stream(streams));
    set_handle(v.shade_plot_handle, read_handle_from_handle_stream(streams));
    set_handle(v.sun_handle, read_handle_from_handle_stream(streams));
  }
  return v;
}

}  // namespace quillmar
