/*
 * Declares the record of a named view: its size and centre, camera target and direction, clipping,
 * render and lighting settings, and a UCS with handles to related objects.
 */
#pragma once
#include <cstdint>
#include <string>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// A VIEW table record: a named view.
struct View {
  std::string name;
  Handle handle = 0;
  double height = 0.0;
  double width = 0.0;
  Vector2D center;
  Vector3D target;
  // A default view's direction is the +Z axis.
  Vector3D direction{0.0, 0.0, 1.0};
  double twist = 0.0;
  double lens_length = 50.0;
  double front_clip = 0.0;
  double back_clip = 0.0;
  std::uint8_t view_mode = 0;    // the four view-mode bits
  std::uint8_t render_mode = 0;  // 0 to 6
  bool use_default_lights = false;
  std::uint8_t default_lighting_type = 0;
  double brightness = 0.0;
  double contrast = 0.0;
  Color ambient_color;
  bool paper_space = false;
  bool has_ucs = false;
  Vector3D ucs_origin;
  // The UCS axes default to world X and Y, matching the Ucs record's defaults.
  Vector3D ucs_x_axis{1.0, 0.0, 0.0};
  Vector3D ucs_y_axis{0.0, 1.0, 0.0};
  double ucs_elevation = 0.0;
  std::int16_t ucs_ortho_type = 0;
  Handle base_ucs_handle = 0;
  Handle named_ucs_handle = 0;
  Handle live_section_handle = 0;
  Handle background_handle = 0;
  Handle visual_style_handle = 0;
  Handle sun_handle = 0;
};

}  // namespace quillmar
