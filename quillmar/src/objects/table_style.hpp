#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "objects/cell_style.hpp"

namespace quillmar {

// The look of one row kind of a table style (data, title, header) as drawings before R2010
// store it.
struct TableRowStyle {
  std::optional<Handle> text_style_handle;
  std::string text_style_name = "Standard";
  std::string format_text;
  std::array<CellBorder, 6> borders{};
  double text_height = 0.0;
  Color text_color = Color::by_block();
  Color fill_color = Color::index(7);
  std::int32_t data_type = 512;
  std::int32_t unit_type = 0;
  std::uint16_t alignment = 0;  // 1 to 9
  std::uint8_t fill_flag = 0;
};

// A TABLESTYLE object.
struct TableStyle {
  std::string name;
  std::array<TableRowStyle, 3> row_styles{};
  std::string description;
  std::uint16_t flow_up = 0;
  std::uint16_t flags = 0;
  double horizontal_margin = 0.06;
  double vertical_margin = 0.06;
  std::uint8_t title_suppressed = 0;
  std::uint8_t header_suppressed = 0;
  std::uint8_t version_byte = 0;
  std::int32_t value_1 = 8;
  std::int32_t value_2 = 101;
  Handle handle = kUnsetHandle;
  Handle owner_handle = kUnsetHandle;
  // The handle R2010+ records carry after the two values; what it names is not known.
  Handle record_handle = 0;
  std::optional<CellStyle> cell_style;
  std::vector<std::pair<std::int32_t, CellStyle>> cell_styles;

  // A style of that name: the first row style with text height 0.18 and alignment 5, the
  // other two with 0.25 and 2; handles unset (all bits set).
  static TableStyle make(std::string name) {
    TableStyle style;
    style.name = std::move(name);
    style.row_styles[0].text_height = 0.18;
    style.row_styles[0].alignment = 5;
    for (int i = 1; i < 3; ++i) {
      style.row_styles[i].text_height = 0.25;
      style.row_styles[i].alignment = 2;
    }
    return style;
  }
};

}  // namespace quillmar
