#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// One decoded extended-data value. The alternative's index in `value` is the value's tag (0 to
// 13), which fixes its DWG code: String 0, ControlString 2, LayerRef 3, Binary 4, EntityHandle 5,
// Point 10, WorldPosition 11, WorldDisplacement 12, WorldDirection 13, Real 40, Distance 41,
// ScaleFactor 42, Int16 70, Int32 71.
struct EedValue {
  struct String {
    std::string text;
    friend bool operator==(const String&, const String&) = default;
  };
  // "{" or "}".
  struct ControlString {
    std::string text;
    friend bool operator==(const ControlString&, const ControlString&) = default;
  };
  // The layer's name, resolved from the handle stored in the block.
  struct LayerRef {
    std::string layer_name;
    friend bool operator==(const LayerRef&, const LayerRef&) = default;
  };
  struct Binary {
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const Binary&, const Binary&) = default;
  };
  struct EntityHandle {
    Handle handle = 0;
    friend bool operator==(const EntityHandle&, const EntityHandle&) = default;
  };
  struct Point {
    Vector3D value;
    friend bool operator==(const Point&, const Point&) = default;
  };
  struct WorldPosition {
    Vector3D value;
    friend bool operator==(const WorldPosition&, const WorldPosition&) = default;
  };
  struct WorldDisplacement {
    Vector3D value;
    friend bool operator==(const WorldDisplacement&, const WorldDisplacement&) = default;
  };
  struct WorldDirection {
    Vector3D value;
    friend bool operator==(const WorldDirection&, const WorldDirection&) = default;
  };
  struct Real {
    double value = 0.0;
    friend bool operator==(const Real&, const Real&) = default;
  };
  struct Distance {
    double value = 0.0;
    friend bool operator==(const Distance&, const Distance&) = default;
  };
  struct ScaleFactor {
    double value = 0.0;
    friend bool operator==(const ScaleFactor&, const ScaleFactor&) = default;
  };
  struct Int16 {
    std::int16_t value = 0;
    friend bool operator==(const Int16&, const Int16&) = default;
  };
  struct Int32 {
    std::int32_t value = 0;
    friend bool operator==(const Int32&, const Int32&) = default;
  };

  std::variant<String, ControlString, LayerRef, Binary, EntityHandle, Point, WorldPosition, WorldDisplacement,
               WorldDirection, Real, Distance, ScaleFactor, Int16, Int32>
      value;

  std::uint16_t tag() const { return static_cast<std::uint16_t>(value.index()); }

  friend bool operator==(const EedValue&, const EedValue&) = default;
};

// The decoded extended data of one application on one entity: its values in block order.
struct EedRecord {
  std::string application_name;
  std::vector<EedValue> values;
  friend bool operator==(const EedRecord&, const EedRecord&) = default;
};

}  // namespace quillmar
