/*
 * Holds the decoded values of a drawing's rendering objects as plain structs with no behaviour of
 * their own. Each type compares memberwise through a defaulted equality operator, so two values
 * are equal only when every field matches, including nested arrays, vectors and optionals. Doubles
 * compare by value, so a NaN field makes a value unequal even to itself. The three render-settings
 * kinds each embed RenderSettingsCommon as their first member and keep a class version of their
 * own beside the one inside it. Backgrounds and sun studies refer to other objects only by handle,
 * with 0 as the default.
 */
#pragma once
// The rendering set-up of a drawing: render-settings presets of three renderers, the render
// environment, global render options, render history entries, viewport backgrounds, the sun, sun
// studies and the list of lights.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// The first part of the three render-settings kinds.
struct RenderSettingsCommon {
  std::int32_t class_version = 0;  // as read, adjusted by version and renderer
  std::string name;
  bool materials_enabled = false;
  bool texture_sampling = false;
  bool back_faces = false;
  bool shadows = false;
  std::string preview_image_file_name;
  std::string description;
  std::int32_t display_index = 0;
  bool ibl_enabled = false;
  friend bool operator==(const RenderSettingsCommon&, const RenderSettingsCommon&) = default;
};

// The plain kind holds nothing past the common part, so two values are equal exactly when their
// common parts are.
struct RenderSettings {
  RenderSettingsCommon common;
  friend bool operator==(const RenderSettings&, const RenderSettings&) = default;
};

struct RapidRtRenderSettings {
  RenderSettingsCommon common;
  // A second class version kept apart from common.class_version; both take part in equality, so
  // settings that differ in only one of them compare unequal.
  std::int32_t class_version = 0;
  std::int32_t render_target = 0;
  std::int32_t render_level = 0;
  std::int32_t render_time = 0;
  std::int32_t lighting_model = 0;
  std::int32_t filter_type = 0;
  double filter_width = 0.0;
  double filter_height = 0.0;
  friend bool operator==(const RapidRtRenderSettings&, const RapidRtRenderSettings&) = default;
};

struct MentalRayRenderSettings {
  RenderSettingsCommon common;
  // As in the RapidRT kind, a class version of its own after the common part, separate from
  // common.class_version.
  std::int32_t class_version = 0;
  std::int32_t min_samples = 0;
  std::int32_t max_samples = 0;
  std::int16_t sample_filter_type = 0;
  double filter_width = 0.0;
  double filter_height = 0.0;
  std::array<double, 4> sample_contrast{};  // red, green, blue, alpha
  std::int16_t shadow_mode = 0;
  bool shadow_maps = false;
  bool ray_tracing = false;
  std::array<std::int32_t, 3> ray_trace_depth{};  // reflection, refraction, maximum
  bool global_illumination = false;
  std::int32_t gi_sample_count = 0;
  bool gi_sample_radius_enabled = false;
  // Stored beside gi_sample_radius_enabled whatever that flag holds; the struct keeps both and
  // does not tie one to the other.
  double gi_sample_radius = 0.0;
  std::int32_t gi_photons_per_light = 0;
  std::array<std::int32_t, 3> photon_trace_depth{};  // reflection, refraction, maximum
  bool final_gathering = false;
  std::int32_t fg_ray_count = 0;
  bool fg_radius_min_enabled = false;
  bool fg_radius_max_enabled = false;
  bool fg_radius_in_pixels = false;
  // Each gather radius has its own enable flag, and fg_radius_in_pixels is a separate switch
  // stored alongside them.
  double fg_sample_radius_min = 0.0;
  double fg_sample_radius_max = 0.0;
  double light_luminance_scale = 0.0;
  std::int16_t diagnostic_mode = 0;
  std::int16_t diagnostic_grid_mode = 0;
  double diagnostic_grid_size = 0.0;
  std::int16_t diagnostic_photon_mode = 0;
  std::int16_t diagnostic_bsp_mode = 0;
  bool export_mi_enabled = false;
  std::string mi_file_name;
  std::int32_t tile_size = 0;
  std::int16_t tile_order = 0;
  std::int32_t memory_limit = 0;
  bool last_flag = false;
  double last_value = 0.0;
  friend bool operator==(const MentalRayRenderSettings&, const MentalRayRenderSettings&) = default;
};

struct RenderEnvironment {
  std::int32_t class_version = 0;
  bool fog_enabled = false;
  bool fog_background_enabled = false;
  std::array<std::uint8_t, 3> fog_color{};  // red, green, blue
  double fog_density_near = 0.0;
  double fog_density_far = 0.0;
  double fog_distance_near = 0.0;
  double fog_distance_far = 0.0;
  bool environment_image_enabled = false;
  std::string environment_image_file_name;
  friend bool operator==(const RenderEnvironment&, const RenderEnvironment&) = default;
};

struct RenderGlobal {
  std::int32_t class_version = 0;
  std::int32_t procedure = 0;
  std::int32_t destination = 0;
  bool save_enabled = false;
  std::string save_file_name;
  std::int32_t image_width = 0;
  std::int32_t image_height = 0;
  bool predefined_presets_first = false;
  bool high_level_info = false;
  friend bool operator==(const RenderGlobal&, const RenderGlobal&) = default;
};

struct RenderEntry {
  std::int32_t class_version = 0;
  std::string image_file_name;
  std::string preset_name;
  std::string view_name;
  std::int32_t dimension_x = 0;
  std::int32_t dimension_y = 0;
  std::array<std::int16_t, 14> date_time_values{};  // in file order
  double render_time = 0.0;
  std::int32_t memory_amount = 0;
  std::int32_t material_count = 0;
  std::int32_t light_count = 0;
  std::int32_t triangle_count = 0;
  std::int32_t display_index = 0;
  friend bool operator==(const RenderEntry&, const RenderEntry&) = default;
};

// Background colours are the raw 32-bit values.
struct SolidBackground {
  std::int32_t class_version = 0;
  std::int32_t color = 0;
  friend bool operator==(const SolidBackground&, const SolidBackground&) = default;
};

struct GradientBackground {
  std::int32_t class_version = 0;
  std::int32_t color_top = 0;
  std::int32_t color_middle = 0;
  std::int32_t color_bottom = 0;
  double horizon = 0.0;
  double height = 0.0;
  double rotation = 0.0;
  friend bool operator==(const GradientBackground&, const GradientBackground&) = default;
};

struct GroundPlaneBackground {
  std::int32_t class_version = 0;
  std::int32_t color_sky_zenith = 0;
  std::int32_t color_sky_horizon = 0;
  std::int32_t color_underground_horizon = 0;
  std::int32_t color_underground_azimuth = 0;
  std::int32_t color_ground_plane_near = 0;
  std::int32_t color_ground_plane_far = 0;
  friend bool operator==(const GroundPlaneBackground&, const GroundPlaneBackground&) = default;
};

struct SkylightBackground {
  std::int32_t class_version = 0;
  // A handle to another object, 0 when unset; equality compares the handle only, not the object it
  // names.
  Handle sun = 0;
  friend bool operator==(const SkylightBackground&, const SkylightBackground&) = default;
};

struct ImageBackground {
  std::int32_t class_version = 0;
  std::string image_file_name;
  bool fit_to_screen = false;
  bool maintain_aspect_ratio = false;
  bool use_tiling = false;
  Vector2D offset;
  Vector2D scale;
  friend bool operator==(const ImageBackground&, const ImageBackground&) = default;
};

// "IBL_BACKGROUND" and "RAPIDRTRENDERENVIRONMENT".
struct IblBackground {
  std::int32_t class_version = 0;
  bool enabled = false;
  std::string image_name;
  double rotation = 0.0;
  bool display_image = false;
  // Likewise a handle, 0 by default, so an IblBackground names its secondary background rather
  // than holding it.
  Handle secondary_background = 0;
  friend bool operator==(const IblBackground&, const IblBackground&) = default;
};

struct Sun {
  std::int32_t class_version = 0;
  bool is_on = false;
  // Compared through Color's own equality as part of the defaulted operator.
  Color color;
  double intensity = 0.0;
  bool has_shadow = false;
  // The date is held as two integers, the same pair that SunStudyDate holds for each date of a
  // study.
  std::int32_t julian_day = 0;
  std::int32_t time_ms = 0;
  bool daylight_savings = false;
  std::int32_t shadow_type = 0;
  std::int16_t shadow_map_size = 0;
  std::uint8_t shadow_softness = 0;
  friend bool operator==(const Sun&, const Sun&) = default;
};

struct SunStudyDate {
  std::int32_t julian_day = 0;
  std::int32_t time_ms = 0;
  friend bool operator==(const SunStudyDate&, const SunStudyDate&) = default;
};

struct SunStudyRange {
  std::int32_t start_time = 0;
  std::int32_t end_time = 0;
  std::int32_t interval = 0;
  friend bool operator==(const SunStudyRange&, const SunStudyRange&) = default;
};

struct SunStudy {
  std::int32_t class_version = 0;
  std::string name;
  std::string description;
  std::int32_t output_type = 0;
  bool use_subset = false;          // output type 0 only
  std::string sheet_set_name;       // output type 0 only
  std::string sheet_subset_name;    // output type 0 only
  bool select_dates_from_calendar = false;
  // Kept in stored order; equality is order-sensitive, so the same dates in another order make two
  // studies unequal.
  std::vector<SunStudyDate> dates;
  bool select_range_of_dates = false;
  // An absent range and a present range of all zeros are different values: std::optional equality
  // tells them apart, so a study without a range never equals one with a zeroed range.
  std::optional<SunStudyRange> date_range;
  // A std::vector<bool>, packed by the standard library; its length is whatever was stored and is
  // not fixed by the type.
  std::vector<bool> hours;
  std::int32_t shade_plot_type = 0;
  std::int32_t viewports_per_page = 0;
  std::int32_t viewport_rows = 0;
  std::int32_t viewport_columns = 0;
  double spacing = 0.0;
  bool lock_viewports = false;
  bool label_viewports = false;
  Handle page_setup_wizard = 0;
  Handle view = 0;
  Handle visual_style = 0;
  Handle text_style = 0;
  friend bool operator==(const SunStudy&, const SunStudy&) = default;
};

struct LightListEntry {
  Handle light = 0;
  std::string name;
  friend bool operator==(const LightListEntry&, const LightListEntry&) = default;
};

struct LightList {
  std::int32_t class_version = 0;
  // Entries keep their order, each pairing a light handle with a name; the same lights in another
  // order make two lists compare unequal.
  std::vector<LightListEntry> lights;
  friend bool operator==(const LightList&, const LightList&) = default;
};

}  // namespace quillmar
