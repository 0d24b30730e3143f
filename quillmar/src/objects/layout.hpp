#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "geometry/vector.hpp"
#include "objects/plot_settings.hpp"

namespace quillmar {

// A LAYOUT object: model space or a paper-space layout, with its plot settings.
struct Layout {
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
  // A layout's plot part starts from zeros where a page setup has its own defaults.
  PlotSettings plot_settings = [] {
    PlotSettings settings;
    settings.plot_type = 0;
    settings.shade_plot_resolution = 0;
    return settings;
  }();
  std::string name;
  std::uint32_t tab_order = 0;
  std::uint16_t layout_flags = 0;
  Vector3D ucs_origin;
  Vector2D limits_min{0.0, 0.0};
  Vector2D limits_max{12.0, 9.0};
  Vector3D insertion_base;
  Vector3D ucs_x_axis{1.0, 0.0, 0.0};
  Vector3D ucs_y_axis{0.0, 1.0, 0.0};
  double elevation = 0.0;
  std::uint16_t ortho_view_type = 0;
  Vector3D extents_min;
  Vector3D extents_max;
  std::uint32_t viewport_count = 0;
  Handle block_record_handle = kUnsetHandle;
  Handle last_active_viewport_handle = kUnsetHandle;
  Handle base_ucs_handle = kUnsetHandle;
  Handle named_ucs_handle = kUnsetHandle;
  std::vector<Handle> viewport_handles;

  // A layout of that name: limits (0, 0) to (12, 9), plot scale 1:1, 300 dpi shade plots,
  // handles unset, everything else zero or empty.
  static Layout make(std::string name) {
    Layout layout;
    layout.name = std::move(name);
    return layout;
  }
};

}  // namespace quillmar
