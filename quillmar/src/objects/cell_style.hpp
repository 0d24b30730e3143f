#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"

namespace quillmar {

// One border of a table cell or row style.
struct CellBorder {
  Handle linetype_handle = 0;
  double spacing = 0.0;
  LineWeight line_weight = LineWeight::by_block();
  Color color = Color::by_block();
  std::int32_t overrides = 0;
  std::uint16_t line_kind = 1;  // 1 single, 2 double
  std::uint8_t invisible = 0;
  std::int32_t edge_flags = 0;
};

// A cell style of an R2010+ table style or cell style map, fields in read order.
struct CellStyle {
  std::int32_t style_type = 0;
  std::uint16_t data_flags = 0;
  std::int32_t override_flags = 0;
  std::int32_t merge_flags = 0;
  Color background_colour;
  std::int32_t content_layout = 0;
  std::int32_t format_override_flags = 0;
  std::int32_t format_flags = 0;
  std::int32_t value_data_type = 0;
  std::int32_t value_unit_type = 0;
  std::string value_format;
  double rotation = 0.0;
  double block_scale = 0.0;
  std::int32_t alignment = 0;
  Color content_colour;
  Handle text_style = 0;
  double text_height = 0.18;
  std::uint16_t margin_flags = 0;
  std::array<double, 6> margins{};
  std::vector<CellBorder> borders;
  std::int32_t id = 0;
  std::int32_t cell_class = 0;  // the record's "class" value
  std::string name;
};

}  // namespace quillmar
