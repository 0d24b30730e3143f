#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// The plot-layout flag word: the raw value masked with 0x8100, the switches of bits 0 to 7
// and those of bits 9 to 14, each in bit order.
struct PlotLayoutFlags {
  std::uint16_t raw = 0;
  std::array<bool, 8> low_bits{};
  std::array<bool, 6> high_bits{};
};

// A PLOTSETTINGS object (a named page setup); also the plot part of every LAYOUT.
struct PlotSettings {
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
  std::string page_setup_name;
  std::string printer_config;
  std::string paper_size;
  std::string plot_view_name;
  std::string style_sheet;
  double left_margin = 0.0;
  double bottom_margin = 0.0;
  double right_margin = 0.0;
  double top_margin = 0.0;
  double paper_width = 0.0;
  double paper_height = 0.0;
  Vector2D plot_origin;
  Vector2D window_lower_left;
  Vector2D window_upper_right;
  PlotLayoutFlags flags;
  std::uint16_t paper_units = 0;     // 0 inches, 1 millimetres, 2 pixels
  std::uint16_t plot_rotation = 0;   // 0 to 3
  std::uint16_t plot_type = 4;       // 0 to 5
  std::uint16_t shade_plot_mode = 0;
  std::uint16_t shade_plot_resolution = 2;
  std::uint16_t shade_plot_dpi = 300;
  double numerator = 1.0;    // real-world (paper) units
  double denominator = 1.0;  // drawing units
  double scale_factor = 1.0;
  Vector2D image_origin;
  std::uint16_t standard_scale_type = 0;
  Handle plot_view_handle = 0;
  Handle shade_plot_handle = 0;

  static PlotSettings make(std::string page_setup_name) {
    PlotSettings settings;
    settings.page_setup_name = std::move(page_setup_name);
    return settings;
  }
};

}  // namespace quillmar
