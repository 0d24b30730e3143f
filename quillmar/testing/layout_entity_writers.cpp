/*
 * Writes the type-specific fields of viewport, raster, underlay, light and mesh records into a
 * BitWriter that already holds the common entity data. Each writer uses fixed sample values and
 * writes or skips fields by version. The body structs carry the few values tests vary, and their
 * optional counts let a test write a count that disagrees with the list after it.
 */
#include "layout_entity_writers.hpp"

namespace testing_support {

using quillmar::DwgVersion;

void write_viewport_body(BitWriter& w, const ViewportBody& body) {
  const DwgVersion v = w.version();
  w.bd3({1, 2, 3}).bd(4).bd(2);
  // R13 and R14 viewports end after centre, width, height and one handle.
  if (v <= DwgVersion::AC1014) {
    w.handle(5, 0x2D3);
    return;
  }
  w.bd3({5, 6, 7}).bd3({0, 0.6, 0.8}).bd(0.1).bd(120).bd(35).bd(1.5).bd(-1.5).bd(0.2);
  w.rd2({8, 9}).rd2({1, 1}).rd2({0.5, 0.25}).rd2({2, 3}).bs(900);
  // grid_major is written only from AC1021, between the circle zoom and the frozen count.
  if (v >= DwgVersion::AC1021) w.bs(body.grid_major);
  // frozen_count is written as given while the loop below writes the list. The default 3 matches
  // its three handles, and a test can set the two apart.
  w.bl(body.frozen_count).bl(static_cast<std::int32_t>(body.status)).text("monochrome.ctb").rc(body.render_mode);
  w.b(true).b(true).bd3({10, 11, 12}).bd3({0, 1, 0}).bd3({-1, 0, 0}).bd(2.5).bs(4);
  if (v >= DwgVersion::AC1018) w.bs(2);
  if (v >= DwgVersion::AC1021) w.b(false).rc(2).bd(0.75).bd(0.25).cmc(quillmar::Color::index(30));
  for (const std::uint64_t layer : body.frozen) w.handle(5, layer);
  w.handle(5, kViewportClip);
  // Only AC1015 writes the extra handle, before the two UCS handles.
  if (v == DwgVersion::AC1015) w.handle(5, kViewportR2000Extra);
  w.handle(5, kViewportNamedUcs).handle(5, kViewportBaseUcs);
  if (v >= DwgVersion::AC1021) {
    w.handle(5, kViewportBackground).handle(5, kViewportVisualStyle).handle(5, kViewportShadePlot);
    w.handle(5, kViewportSun);
  }
}

void write_raster_body(BitWriter& w, const RasterBody& body) {
  w.bl(1).bd3({17, 1, 0}).bd3({0.5, 0, 0}).bd3({0, 0.5, 0}).rd2({300, 168}).bs(0x00FF).b(true);
  w.rc(60).rc(40).rc(10);
  // The clip-mode bit exists only from AC1024, just before the clip type.
  if (w.version() >= DwgVersion::AC1024) w.b(true);
  w.bs(body.clip_type);
  // Type 1 writes no count, only its points. With the default type 2 and three points, the count
  // is 3 unless clip_count forces another.
  if (body.clip_type != 1) w.bl(body.clip_count.value_or(static_cast<std::int32_t>(body.clip.size())));
  for (const quillmar::Vector2D& p : body.clip) w.rd2(p);
  // The definition handle goes with code 5, then the reactor 0x81A with code 4.
  w.handle(5, body.definition).handle(4, 0x81A);
}

void write_underlay_body(BitWriter& w, const UnderlayBody& body) {
  w.bd3({0, 0, 1}).bd3({10, 20, 0}).bd(0.5).bd3({2, 2, 1}).rc(body.flags).rc(80).rc(25);
  w.handle(5, body.definition);
  // Unlike the raster body, the underlay writes its count after the definition handle and whatever
  // the flags are.
  w.bl(body.clip_count.value_or(static_cast<std::int32_t>(body.clip.size())));
  for (const quillmar::Vector2D& p : body.clip) w.rd2(p);
}

quillmar::LightPhotometricData sample_light_photometric() {
  quillmar::LightPhotometricData p;
  p.has_web_file = true;
  p.web_file = "lamp.ies";
  p.physical_intensity_method = 1;
  p.physical_intensity = 1500;
  p.illuminance_distance = 2;
  p.lamp_color_type = 1;
  p.lamp_color_temperature = 3500;
  p.lamp_color_preset = 4;
  p.web_rotation = {0.5, 0.25, 0.125};
  p.extended_light_shape = 2;
  p.extended_light_length = 3;
  p.extended_light_width = 4;
  p.extended_light_radius = 5;
  p.web_file_type = 1;
  p.web_symmetry = 2;
  p.has_target_grip = 1;
  p.web_flux = 6;
  p.web_angles = {7, 8, 9, 10, 11};
  p.glyph_display_type = 3;
  return p;
}

void write_light_body(BitWriter& w, std::optional<bool> announce) {
  w.bl(1).text("Spotlight1").bl(3).b(true).cmc(quillmar::Color::index(5)).b(false);
  w.bd(5.4).bd3({1, 2, 3}).bd3({4, 5, 6}).bl(2).b(true).bd(1).bd(10).bd(0.75).bd(0.875).b(true).bl(1).bs(256).rc(1);
  // With no announce the body stops after the shadow fields. False writes only the bit, and true
  // adds the photometric block.
  if (!announce) return;
  w.b(*announce);
  if (!*announce) return;
  const quillmar::LightPhotometricData p = sample_light_photometric();
  w.b(p.has_web_file).text(p.web_file).bs(p.physical_intensity_method).bd(p.physical_intensity);
  w.bd(p.illuminance_distance).bs(p.lamp_color_type).bd(p.lamp_color_temperature).bs(p.lamp_color_preset);
  w.bd(p.web_rotation.x).bd(p.web_rotation.y).bd(p.web_rotation.z).bs(p.extended_light_shape);
  w.bd(p.extended_light_length).bd(p.extended_light_width).bd(p.extended_light_radius);
  w.bs(p.web_file_type).bs(p.web_symmetry).bs(p.has_target_grip).bd(p.web_flux);
  // All five web angles follow in order, with no count in front.
  for (const double a : p.web_angles) w.bd(a);
  w.bs(p.glyph_display_type);
}

void write_mesh_body(BitWriter& w, const MeshBody& body) {
  // count turns a list size into the 32-bit value written when no count is forced.
  const auto count = [](const auto& list) { return static_cast<std::int32_t>(list.size()); };
  w.bs(2).b(true).bl(3);
  w.bl(body.vertex_count.value_or(count(body.vertices)));
  for (const quillmar::Vector3D& p : body.vertices) w.bd(p.x).bd(p.y).bd(p.z);
  w.bl(body.entry_count.value_or(count(body.entries)));
  // The entries go out as given, one long each, with no grouping into faces.
  for (const std::int32_t e : body.entries) w.bl(e);
  w.bl(body.edge_count.value_or(count(body.edges)));
  for (const auto& e : body.edges) w.bl(e[0]).bl(e[1]);
  w.bl(body.crease_count.value_or(count(body.creases)));
  for (const double c : body.creases) w.bd(c);
  // Every mesh body ends with the overridden count 0x1234, whatever lists come before it.
  w.bl(kMeshOverriddenCount);
}

}  // namespace testing_support
