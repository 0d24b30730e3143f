#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"

namespace quillmar {

// One value of a visual style, typed by the code it was read with: BS, BL or RC, BD, B, CMC, T.
using VisualStyleValue = std::variant<std::int16_t, std::int32_t, double, bool, Color, std::string>;

struct VisualStyleProperty {
  VisualStyleValue value;
  std::uint16_t flags = 1;  // from R2010 the BS after the value
  friend bool operator==(const VisualStyleProperty&, const VisualStyleProperty&) = default;
};

// A VISUALSTYLE object. Its settings are kept as read, in file order, without interpretation:
// 24 properties before R2010, 28 in R2010, 58 from R2013.
struct VisualStyle {
  std::string description;
  std::int16_t type = 0;
  std::vector<VisualStyleProperty> properties;
  std::array<std::int16_t, 3> short_settings{};
  std::array<std::int32_t, 3> long_settings{};
  std::uint16_t internal_flags = 2;
  bool flag = false;
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
};

}  // namespace quillmar
