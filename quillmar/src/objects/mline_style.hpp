#pragma once
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"

namespace quillmar {

struct MLineStyleElement {
  std::string linetype;  // linetype name
  double offset = 0.0;
  Color color;
};

// An MLINESTYLE object.
struct MLineStyle {
  std::string name;
  std::string description;
  std::uint16_t flags = 0;
  Color fill_color = Color::by_layer();
  double start_angle = std::numbers::pi / 2;
  double end_angle = std::numbers::pi / 2;
  std::vector<MLineStyleElement> elements;
  Handle handle = 0;
  Handle owner_handle = 0;

  // A style of that name with no elements.
  static MLineStyle make(std::string name) {
    MLineStyle style;
    style.name = std::move(name);
    return style;
  }

  // "Standard": two elements at +0.5 and -0.5, linetype "BYLAYER", colour ByLayer.
  static MLineStyle standard() {
    MLineStyle style = make("Standard");
    style.elements.push_back({"BYLAYER", 0.5, Color::by_layer()});
    style.elements.push_back({"BYLAYER", -0.5, Color::by_layer()});
    return style;
  }
};

}  // namespace quillmar
