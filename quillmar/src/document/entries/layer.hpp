#pragma once
#include <cstdint>
#include <string>

#include "document/color.hpp"
#include "document/handle.hpp"

namespace quillmar {

// A LAYER table record.
struct Layer {
  std::string name;
  std::string linetype;  // name of the layer's linetype
  Handle handle = 0;
  Handle plot_style_handle = 0;  // R2000 and later
  Handle material_handle = 0;    // R2007 and later
  Handle linetype_handle = 0;
  Handle xref_block_handle = 0;  // the external reference block a dependent layer comes from
  LineWeight line_weight = LineWeight::default_weight();
  Color color = Color::index(7);
  bool frozen = false;
  bool off = false;
  bool frozen_in_new_viewports = false;
  bool locked = false;
  bool plot = true;
  bool xref_dependent = false;
  std::uint8_t transparency = 0;
};

}  // namespace quillmar
