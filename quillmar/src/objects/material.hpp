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

// One colour channel of a material: how its colour is chosen, a factor and, for method 1
// (an own colour), the colour value.
struct MaterialColor {
  std::uint8_t method = 0;
  double factor = 1.0;
  std::int32_t value = 0;

  bool overrides() const { return method == 1; }
  friend bool operator==(const MaterialColor&, const MaterialColor&) = default;
};

struct NamedMapSource;

// A procedural map source. Types 0 and 1 use the two colours; type 2 holds one typed value,
// possibly a list of named child sources (at most nine levels in all).
struct ProceduralMapSource {
  std::int16_t type = 0;
  MaterialColor first_color;
  MaterialColor second_color;
  std::variant<std::monostate, bool, std::int16_t, double, Color, std::string, std::vector<NamedMapSource>> value;
  bool flag = false;  // read only after a list
};

struct NamedMapSource {
  std::string name;
  ProceduralMapSource source;
};

// The 4x4 mapping transform of a map, in the order of the record.
using MaterialTransform = std::array<double, 16>;
inline constexpr MaterialTransform kIdentityTransform = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One map channel: an image file (source 1) or a procedural source (source 2).
struct MaterialMap {
  double blend_factor = 1.0;
  std::array<std::uint8_t, 3> settings{2, 1, 1};
  MaterialTransform transform = kIdentityTransform;
  std::uint8_t source = 0;
  std::string file_name;
  std::optional<ProceduralMapSource> procedural;
};

// Values a material keeps in the "ADVMATERIAL" extension record of its extension dictionary;
// the builder fills them once every object is read.
struct AdvancedMaterialValues {
  bool present = false;
  std::int16_t code_270 = 0;
  std::int16_t code_272 = 0;
  std::int16_t code_273 = 0;
  bool code_290 = false;
  bool code_293 = false;
  double code_460 = 1.0;
  double code_461 = 1.0;
  double code_462 = 1.0;
  double code_463 = 1.0;
  double code_464 = 0.0;
};

// A MATERIAL object: three colour channels, six map channels and their factors, in the order
// the record holds them (colour 1, colour 2, map 1, colour 3, map 2, factor 1, map 3, factor 2,
// maps 4 and 5, factor 3, map 6).
struct Material {
  std::string name;
  std::string description;
  std::array<MaterialColor, 3> colors;
  std::array<MaterialMap, 6> maps;
  std::array<double, 3> factors{0.5, 1.0, 1.0};
  // R2007 and later.
  std::array<double, 3> further_factors{};
  std::array<std::int32_t, 3> further_values{0, 127, 0};
  AdvancedMaterialValues advanced;
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary;
};

}  // namespace quillmar
