// Render settings, the render environment, global render options, render entries,
// backgrounds, the sun, sun studies and the light list.

#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

namespace quillmar {

namespace {

// Upper limit handed to read_items for both the sun-study date list and the hours list.
constexpr std::size_t kSunStudyCap = 10000;

// Shorthands for the main-stream reads; bs casts the short to int16, so a stored 0xFFFF becomes
// -1.
std::int32_t bl(RecordStreams& streams) { return streams.main.read_bit_long(); }
std::int16_t bs(RecordStreams& streams) { return static_cast<std::int16_t>(streams.main.read_bit_short()); }
double bd(RecordStreams& streams) { return streams.main.read_bit_double(); }
bool b(RecordStreams& streams) { return streams.main.read_bit(); }

}  // namespace

// Reads the fields shared by all render-settings kinds; rapid_rt and the file version decide
// whether the IBL flag is read here and how the stored class version is adjusted.
RenderSettingsCommon read_render_settings_common(RecordStreams& streams, DwgVersion version, bool rapid_rt) {
  RenderSettingsCommon common;
  const std::int32_t raw_version = bl(streams);
  common.name = streams.read_text();
  common.materials_enabled = b(streams);
  common.texture_sampling = b(streams);
  common.back_faces = b(streams);
  common.shadows = b(streams);
  common.preview_image_file_name = streams.read_text();
  common.description = streams.read_text();
  common.display_index = bl(streams);
  const bool from_2013 = version >= DwgVersion::AC1027;
  // For RapidRT settings the IBL flag is not read here; read_rapid_rt_render_settings reads it
  // after its own fields.
  if (!rapid_rt && from_2013) common.ibl_enabled = b(streams);
  // The stored class version is one off in some versions; the adjustment gives the same number
  // for a preset whatever the file's version.
  std::int32_t adjustment = 0;
  if (!rapid_rt && from_2013) adjustment = -1;
  // Example: a stored class version of 2 becomes 1 for plain settings in AC1027 or later, 3 for
  // RapidRT in AC1027 exactly, and stays 2 for RapidRT in any other version.
  if (rapid_rt && version == DwgVersion::AC1027) adjustment = 1;
  // The sum is formed in 64 bits, so the addition itself cannot overflow even for a stored value
  // at the int32 limit.
  common.class_version = static_cast<std::int32_t>(static_cast<std::int64_t>(raw_version) + adjustment);
  return common;
}

RenderSettings read_render_settings(RecordStreams& streams, DwgVersion version) {
  return RenderSettings{read_render_settings_common(streams, version, false)};
}

RapidRtRenderSettings read_rapid_rt_render_settings(RecordStreams& streams, DwgVersion version) {
  RapidRtRenderSettings settings;
  settings.common = read_render_settings_common(streams, version, true);
  settings.class_version = bl(streams);
  settings.render_target = bl(streams);
  settings.render_level = bl(streams);
  settings.render_time = bl(streams);
  settings.lighting_model = bl(streams);
  settings.filter_type = bl(streams);
  settings.filter_width = bd(streams);
  settings.filter_height = bd(streams);
  // This is the only place the IBL flag is set for RapidRT, because read_render_settings_common
  // skips it when rapid_rt is true.
  settings.common.ibl_enabled = b(streams);
  return settings;
}

// Plain common block (IBL flag read there from AC1027), then the mental-ray fields in strict
// stored order; the fixed-size arrays are filled element by element as BDs or BLs.
MentalRayRenderSettings read_mental_ray_render_settings(RecordStreams& streams, DwgVersion version) {
  MentalRayRenderSettings s;
  s.common = read_render_settings_common(streams, version, false);
  s.class_version = bl(streams);
  s.min_samples = bl(streams);
  s.max_samples = bl(streams);
  s.sample_filter_type = bs(streams);
  s.filter_width = bd(streams);
  s.filter_height = bd(streams);
  for (double& value : s.sample_contrast) value = bd(streams);
  s.shadow_mode = bs(streams);
  s.shadow_maps = b(streams);
  s.ray_tracing = b(streams);
  for (std::int32_t& value : s.ray_trace_depth) value = bl(streams);
  s.global_illumination = b(streams);
  s.gi_sample_count = bl(streams);
  s.gi_sample_radius_enabled = b(streams);
  s.gi_sample_radius = bd(streams);
  s.gi_photons_per_light = bl(streams);
  for (std::int32_t& value : s.photon_trace_depth) value = bl(streams);
  s.final_gathering = b(streams);
  s.fg_ray_count = bl(streams);
  s.fg_radius_min_enabled = b(streams);
  s.fg_radius_max_enabled = b(streams);
  s.fg_radius_in_pixels = b(streams);
  s.fg_sample_radius_min = bd(streams);
  s.fg_sample_radius_max = bd(streams);
  s.light_luminance_scale = bd(streams);
  s.diagnostic_mode = bs(streams);
  s.diagnostic_grid_mode = bs(streams);
  s.diagnostic_grid_size = bd(streams);
  s.diagnostic_photon_mode = bs(streams);
  s.diagnostic_bsp_mode = bs(streams);
  s.export_mi_enabled = b(streams);
  s.mi_file_name = streams.read_text();
  s.tile_size = bl(streams);
  s.tile_order = bs(streams);
  s.memory_limit = bl(streams);
  s.last_flag = b(streams);
  s.last_value = bd(streams);
  return s;
}

RenderEnvironment read_render_environment(RecordStreams& streams) {
  RenderEnvironment e;
  e.class_version = bl(streams);
  e.fog_enabled = b(streams);
  e.fog_background_enabled = b(streams);
  // Each fog colour component is one raw byte, not a bit-coded value, read in array order.
  for (std::uint8_t& part : e.fog_color) part = streams.main.read_raw_char();
  e.fog_density_near = bd(streams);
  e.fog_density_far = bd(streams);
  e.fog_distance_near = bd(streams);
  e.fog_distance_far = bd(streams);
  e.environment_image_enabled = b(streams);
  e.environment_image_file_name = streams.read_text();
  return e;
}

RenderGlobal read_render_global(RecordStreams& streams) {
  RenderGlobal g;
  g.class_version = bl(streams);
  g.procedure = bl(streams);
  g.destination = bl(streams);
  g.save_enabled = b(streams);
  g.save_file_name = streams.read_text();
  g.image_width = bl(streams);
  g.image_height = bl(streams);
  g.predefined_presets_first = b(streams);
  g.high_level_info = b(streams);
  return g;
}

// The date and time values are read as consecutive BSs, one per array element, between the view
// name and the render time.
RenderEntry read_render_entry(RecordStreams& streams) {
  RenderEntry e;
  e.class_version = bl(streams);
  e.image_file_name = streams.read_text();
  e.preset_name = streams.read_text();
  e.view_name = streams.read_text();
  e.dimension_x = bl(streams);
  e.dimension_y = bl(streams);
  for (std::int16_t& value : e.date_time_values) value = bs(streams);
  e.render_time = bd(streams);
  e.memory_amount = bl(streams);
  e.material_count = bl(streams);
  e.light_count = bl(streams);
  e.triangle_count = bl(streams);
  e.display_index = bl(streams);
  return e;
}

SolidBackground read_solid_background(RecordStreams& streams) {
  SolidBackground background;
  background.class_version = bl(streams);
  background.color = bl(streams);
  return background;
}

GradientBackground read_gradient_background(RecordStreams& streams) {
  GradientBackground g;
  g.class_version = bl(streams);
  g.color_top = bl(streams);
  g.color_middle = bl(streams);
  g.color_bottom = bl(streams);
  g.horizon = bd(streams);
  g.height = bd(streams);
  g.rotation = bd(streams);
  return g;
}

GroundPlaneBackground read_ground_plane_background(RecordStreams& streams) {
  GroundPlaneBackground g;
  g.class_version = bl(streams);
  g.color_sky_zenith = bl(streams);
  g.color_sky_horizon = bl(streams);
  g.color_underground_horizon = bl(streams);
  g.color_underground_azimuth = bl(streams);
  g.color_ground_plane_near = bl(streams);
  g.color_ground_plane_far = bl(streams);
  return g;
}

// The sun is stored as a handle reference, not inline.
SkylightBackground read_skylight_background(RecordStreams& streams) {
  SkylightBackground background;
  background.class_version = bl(streams);
  background.sun = streams.read_handle_reference();
  return background;
}

ImageBackground read_image_background(RecordStreams& streams) {
  ImageBackground i;
  i.class_version = bl(streams);
  i.image_file_name = streams.read_text();
  i.fit_to_screen = b(streams);
  i.maintain_aspect_ratio = b(streams);
  i.use_tiling = b(streams);
  i.offset = streams.main.read_2bd();
  i.scale = streams.main.read_2bd();
  return i;
}

IblBackground read_ibl_background(RecordStreams& streams) {
  IblBackground i;
  i.class_version = bl(streams);
  i.enabled = b(streams);
  i.image_name = streams.read_text();
  i.rotation = bd(streams);
  i.display_image = b(streams);
  i.secondary_background = streams.read_handle_reference();
  return i;
}

// The colour goes through read_cmc, and the shadow softness is a single raw byte after the BS map
// size.
Sun read_sun(RecordStreams& streams) {
  Sun sun;
  sun.class_version = bl(streams);
  sun.is_on = b(streams);
  sun.color = read_cmc(streams);
  sun.intensity = bd(streams);
  sun.has_shadow = b(streams);
  sun.julian_day = bl(streams);
  sun.time_ms = bl(streams);
  sun.daylight_savings = b(streams);
  sun.shadow_type = bl(streams);
  sun.shadow_map_size = bs(streams);
  sun.shadow_softness = streams.main.read_raw_char();
  return sun;
}

SunStudy read_sun_study(RecordStreams& streams) {
  SunStudy s;
  s.class_version = bl(streams);
  s.name = streams.read_text();
  s.description = streams.read_text();
  s.output_type = bl(streams);
  // The sheet-set fields exist only for output type 0; for any other type they are not in the
  // stream and keep their defaults.
  if (s.output_type == 0) {
    s.use_subset = b(streams);
    s.sheet_set_name = streams.read_text();
    s.sheet_subset_name = streams.read_text();
  }
  s.select_dates_from_calendar = b(streams);
  // The BL count is read as an argument before any date, and each date is a BL Julian day followed
  // by a BL time in milliseconds.
  s.dates = read_items<SunStudyDate>(streams, bl(streams), kSunStudyCap, ItemStart::Main, [&] {
    SunStudyDate date;
    date.julian_day = bl(streams);
    date.time_ms = bl(streams);
    return date;
  });
  s.select_range_of_dates = b(streams);
  // The three range values are present only when the preceding bit is set; otherwise date_range is
  // left unassigned.
  if (s.select_range_of_dates) {
    SunStudyRange range;
    range.start_time = bl(streams);
    range.end_time = bl(streams);
    range.interval = bl(streams);
    s.date_range = range;
  }
  // Each hour is one bit, preceded by a BL count.
  s.hours = read_items<bool>(streams, bl(streams), kSunStudyCap, ItemStart::Main, [&] { return b(streams); });
  s.shade_plot_type = bl(streams);
  s.viewports_per_page = bl(streams);
  s.viewport_rows = bl(streams);
  s.viewport_columns = bl(streams);
  s.spacing = bd(streams);
  s.lock_viewports = b(streams);
  s.label_viewports = b(streams);
  // The four handle references close the record, after all the main-stream values.
  s.page_setup_wizard = streams.read_handle_reference();
  s.view = streams.read_handle_reference();
  s.visual_style = streams.read_handle_reference();
  s.text_style = streams.read_handle_reference();
  return s;
}

LightList read_light_list(RecordStreams& streams) {
  LightList list;
  list.class_version = bl(streams);
  // Each light is a handle followed by its name; the BL count is read before the first entry.
  list.lights = read_items<LightListEntry>(streams, bl(streams), kMaxEntityListCount, ItemStart::Handles, [&] {
    LightListEntry entry;
    entry.light = streams.read_handle_reference();
    entry.name = streams.read_text();
    return entry;
  });
  return list;
}

}  // namespace quillmar
