/*
 * Reads a LIGHT entity from the record's main bit stream in the fixed order of its fields, taking
 * the name and the web file path through the streams' text reader. read_light fills the common
 * light values and stores the drawing's photometric flag. Only when that flag is set does it read
 * one more bit, and a set bit makes it read the trailing block through read_photometric_data. Each
 * read starts where the one before ended, so the order of the reads is the record layout.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/light_reader.hpp"

namespace quillmar {

namespace {

// The block carries no count of its own: the has_web_file bit does not decide whether the text is
// read, and each element already present in web_angles takes one BD in order.
LightPhotometricData read_photometric_data(RecordStreams& streams) {
  BitReader& in = streams.main;
  LightPhotometricData p;
  p.has_web_file = in.read_bit();
  p.web_file = streams.read_text();
  p.physical_intensity_method = in.read_bit_short();
  p.physical_intensity = in.read_bit_double();
  p.illuminance_distance = in.read_bit_double();
  p.lamp_color_type = in.read_bit_short();
  p.lamp_color_temperature = in.read_bit_double();
  p.lamp_color_preset = in.read_bit_short();
  p.web_rotation.x = in.read_bit_double();
  p.web_rotation.y = in.read_bit_double();
  p.web_rotation.z = in.read_bit_double();
  p.extended_light_shape = in.read_bit_short();
  p.extended_light_length = in.read_bit_double();
  p.extended_light_width = in.read_bit_double();
  p.extended_light_radius = in.read_bit_double();
  p.web_file_type = in.read_bit_short();
  p.web_symmetry = in.read_bit_short();
  p.has_target_grip = in.read_bit_short();
  p.web_flux = in.read_bit_double();
  for (double& angle : p.web_angles) angle = in.read_bit_double();
  p.glyph_display_type = in.read_bit_short();
  return p;
}

}  // namespace

Light read_light(RecordStreams& streams, bool photometric_units) {
  BitReader& in = streams.main;
  Light light;
  light.class_version = in.read_bit_long();
  light.name = streams.read_text();
  light.light_type = in.read_bit_long();
  light.status = in.read_bit();
  light.color = read_cmc(streams);
  light.plot_glyph = in.read_bit();
  light.intensity = in.read_bit_double();
  light.position = in.read_3bd();
  light.target = in.read_3bd();
  light.attenuation_type = in.read_bit_long();
  light.use_attenuation_limits = in.read_bit();
  light.attenuation_start_limit = in.read_bit_double();
  light.attenuation_end_limit = in.read_bit_double();
  light.hotspot_angle = in.read_bit_double();
  light.falloff_angle = in.read_bit_double();
  light.cast_shadows = in.read_bit();
  light.shadow_type = in.read_bit_long();
  light.shadow_map_size = in.read_bit_short();
  // The softness is a raw 8-bit char, not a bit-coded value, so it always takes exactly eight
  // bits.
  light.shadow_map_softness = in.read_raw_char();
  light.photometric_units = photometric_units;
  // The && short-circuits. Without photometric units no bit is read, so the record ends after the
  // softness and photometric keeps its default; with them, a 0 bit leaves it empty in the same
  // way.
  if (photometric_units && in.read_bit()) light.photometric = read_photometric_data(streams);
  return light;
}

}  // namespace quillmar
