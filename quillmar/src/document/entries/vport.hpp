#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// A VPORT table record: a tiled viewport configuration ("*Active" is the current one).
struct VPort {
  std::string name;
  Handle handle = 0;
  Vector2D lower_left{0.0, 0.0};
  Vector2D upper_right{1.0, 1.0};
  Vector2D center{0.0, 0.0};
  Vector2D snap_base{0.0, 0.0};
  Vector2D snap_spacing{0.5, 0.5};
  Vector2D grid_spacing{10.0, 10.0};
  Vector3D direction{0.0, 0.0, 1.0};
  Vector3D target{0.0, 0.0, 0.0};
  double height = 10.0;
  double aspect_ratio = 1.0;
  double lens_length = 50.0;
  double front_clip = 0.0;
  double back_clip = 0.0;
  double snap_rotation = 0.0;
  double twist = 0.0;
  Vector3D ucs_origin{0.0, 0.0, 0.0};
  Vector3D ucs_x_axis{1.0, 0.0, 0.0};
  Vector3D ucs_y_axis{0.0, 1.0, 0.0};
  double ucs_elevation = 0.0;
  double brightness = 0.0;
  double contrast = 0.0;
  Color ambient_color = Color::index(250);
  std::int16_t circle_zoom = 1000;
  std::int16_t ucs_ortho_type = 0;
  std::int16_t grid_flags = 0;
  std::int16_t grid_major = 5;
  std::int16_t snap_isopair = 0;
  // The record's four view-mode bits in bit order (bit 1 set in a new viewport).
  std::array<bool, 4> view_mode{false, true, false, false};
  std::uint8_t render_mode = 0;  // 0 to 6; any other stored value becomes 0
  std::uint8_t default_lighting_type = 1;
  std::uint8_t ucs_icon = 3;
  bool fast_zoom = true;
  bool grid_on = false;
  bool snap_on = false;
  bool snap_style = false;
  bool ucs_per_viewport = false;
  bool use_default_lights = true;
  Handle background_handle = 0;
  Handle visual_style_handle = 0;
  Handle sun_handle = 0;
  Handle named_ucs_handle = 0;
  Handle base_ucs_handle = 0;
};

}  // namespace quillmar
