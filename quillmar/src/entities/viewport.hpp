#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "entities/entity.hpp"

namespace quillmar {

// The status flags of a viewport: the first is bit 15 of the record's status word (always set in
// files), then bits 0 to 14 in order (perspective, front clip, back clip, UCS follow, front clip
// not at the eye, UCS icon visible, UCS icon at origin, fast zoom, snap, grid, isometric snap,
// hide plot, isometric pair top, isometric pair right, zoom locked).
inline constexpr std::size_t kViewportStatusFlagCount = 16;
using ViewportStatusFlags = std::array<bool, kViewportStatusFlagCount>;

// A window of a layout onto the model: placed by centre, width and height, with the view's camera,
// snap and grid, its UCS, status flags, the layers frozen in it and its lighting.
struct Viewport : EntityBase<Viewport, EntityKind::Viewport> {
  static constexpr std::string_view type_name = "VIEWPORT";

  // Layers frozen in this viewport, in record order; zero handles are left out.
  std::vector<Handle> frozen_layer_handles;
  std::string style_sheet;
  ViewportStatusFlags status_flags{true};
  Vector3D center;
  double width = 297.0;
  double height = 210.0;
  // The 2D values of the record are stored with z = 0.
  Vector3D view_center;
  Vector3D snap_base;
  Vector3D snap_spacing{10.0, 10.0, 10.0};
  Vector3D grid_spacing{10.0, 10.0, 0.0};
  Vector3D view_direction{0.0, 0.0, 1.0};
  Vector3D view_target;
  double lens_length = 50.0;  // millimetres
  double front_clip_z = 0.0;
  double back_clip_z = 0.0;
  double view_height = 210.0;
  double snap_angle = 0.0;
  double twist_angle = 0.0;
  Handle clip_boundary_handle = 0;  // 0: none, as for every handle below
  Vector3D ucs_origin;
  Vector3D ucs_x_axis{1.0, 0.0, 0.0};
  Vector3D ucs_y_axis{0.0, 1.0, 0.0};
  Handle named_ucs_handle = 0;
  Handle base_ucs_handle = 0;
  double ucs_elevation = 0.0;
  Handle background_handle = 0;
  Handle shade_plot_handle = 0;
  Handle visual_style_handle = 0;
  Handle sun_handle = 0;
  double brightness = 0.0;
  double contrast = 0.0;
  Color ambient_light_color = Color::by_block();
  std::int16_t circle_zoom = 1000;
  std::int16_t ucs_ortho_type = 0;
  std::int16_t shade_plot_mode = 0;
  std::int16_t grid_major = 5;
  std::int16_t default_lighting_type = 1;
  bool ucs_at_origin = false;
  bool ucs_per_viewport = false;
  bool use_default_lights = true;
  std::uint8_t render_mode = 0;  // 0 to 6

  // The window's rectangle at z = 0, corners as they come (a negative size is not reordered).
  BoundingBox get_bounding_box() const override;
  // Moves the window only: the view target and the UCS origin stay.
  void translate(const Vector3D& offset) override;
  // Centre, target and UCS origin as points; width and height scaled by the length of the image
  // of the X axis; view direction and UCS axes as normals. The view values stay.
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
