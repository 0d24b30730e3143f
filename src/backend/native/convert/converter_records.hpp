#pragma once
// The records the converter's steps hand to one another: the options of a call, the context
// carried down through block references, and the result of converting one entity.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "geometry/vector.hpp"
#include "json_value.hpp"

namespace tolvane {

using quillmar::Vector2D;
using quillmar::Vector3D;

struct ConvertOptions {
  double curve_tolerance = 0.05;
  bool polygonize_closed = false;
};

// An affine map from block coordinates to drawing coordinates: linear * p + translation.
struct AffineTransform {
  std::array<double, 9> linear{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major 3x3
  Vector3D translation{};

  Vector3D apply(const Vector3D& p) const {
    return {linear[0] * p.x + linear[1] * p.y + linear[2] * p.z + translation.x,
            linear[3] * p.x + linear[4] * p.y + linear[5] * p.z + translation.y,
            linear[6] * p.x + linear[7] * p.y + linear[8] * p.z + translation.z};
  }
};

// An inherited colour: an index colour or a true colour.
struct InheritedColor {
  bool is_rgb = false;
  std::uint8_t index = 0;
  std::array<std::uint8_t, 3> rgb{0, 0, 0};
  friend bool operator==(const InheritedColor&, const InheritedColor&) = default;
};

// One per enclosing block reference; never changed after it is built.
struct InsertContext {
  std::optional<double> lineweight_mm;
  std::vector<std::string> block_path;  // outermost first; empty at the top level
  std::string block_path_text;          // the same names joined with "/", as features show them
  std::string id_prefix;
  std::optional<std::string> layer;
  std::optional<std::string> linetype;
  AffineTransform transform;
  double insert_scale = 1.0;
  std::optional<InheritedColor> color;
};

// One entity-specific feature property: a static key text and a JSON value.
struct PropertyEntry {
  std::string_view key;
  JsonValue value;
};

using Ring = std::vector<Vector2D>;  // last position repeats the first

struct PointGeometry { Vector2D position; };
struct LineStringGeometry { std::vector<Vector2D> positions; };
struct MultiLineStringGeometry { std::vector<std::vector<Vector2D>> lines; };
struct PolygonGeometry { std::vector<Ring> rings; };  // the first ring is the outer one
struct MultiPolygonGeometry { std::vector<std::vector<Ring>> polygons; };

using FeatureGeometry =
    std::variant<PointGeometry, LineStringGeometry, MultiLineStringGeometry, PolygonGeometry, MultiPolygonGeometry>;

// A converted entity: its geometry (whose kind is the conversion's tag), its own properties
// and its feature warnings.
struct Converted {
  FeatureGeometry geometry;
  std::vector<PropertyEntry> properties;
  std::vector<std::string> warnings;
};
struct Skipped { std::string reason; };
struct Failed { std::string reason; };

// The result of converting one entity.
using EntityConversion = std::variant<Converted, Skipped, Failed>;

}  // namespace tolvane
