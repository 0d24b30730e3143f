#pragma once
// Complex line styles imported from other CAD formats: a definition ("LSDEFINITION") and its
// components (point, symbol, compound, internal and stroke-pattern components).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/handle.hpp"

namespace quillmar {

using LineStyleGuid = std::array<std::uint8_t, 16>;

struct LineStyleDefinition {
  std::string name;
  std::int32_t value_1 = 0;
  std::int32_t component_type = 0;  // as read, not used
  LineStyleGuid guid{};
  bool flag_1 = false;
  double value_a = 0.0;
  double value_b = 0.0;
  std::int32_t value_c = 0;
  bool flag_2 = false;
  bool flag_3 = false;
  bool flag_4 = false;
  bool flag_5 = false;
  Handle component = 0;
  friend bool operator==(const LineStyleDefinition&, const LineStyleDefinition&) = default;
};

// Component type 1.
struct LineStyleSymbolReference {
  double value_a = 0.0;
  double value_b = 0.0;
  bool flag_a = false;
  bool flag_b = false;
  Handle symbol = 0;
  friend bool operator==(const LineStyleSymbolReference&, const LineStyleSymbolReference&) = default;
};

struct LineStyleCompoundEntry {
  Handle component = 0;
  double offset = 0.0;
  friend bool operator==(const LineStyleCompoundEntry&, const LineStyleCompoundEntry&) = default;
};

// Component type 2.
struct LineStyleCompoundList {
  std::vector<LineStyleCompoundEntry> entries;
  friend bool operator==(const LineStyleCompoundList&, const LineStyleCompoundList&) = default;
};

struct LineStyleStroke {
  std::array<bool, 5> flags{};
  std::array<double, 3> values{};
  std::array<std::int32_t, 2> ints{};
  friend bool operator==(const LineStyleStroke&, const LineStyleStroke&) = default;
};

// Component type 3, and the first part of type 6.
struct LineStyleItems {
  bool flag_1 = false;
  bool flag_2 = false;
  std::int32_t value_1 = 0;
  double value_2 = 0.0;
  double value_3 = 0.0;
  bool flag_3 = false;
  std::vector<LineStyleStroke> strokes;
  friend bool operator==(const LineStyleItems&, const LineStyleItems&) = default;
};

struct LineStylePoint {
  Handle symbol = 0;  // read after all points
  std::array<bool, 6> flags{};
  std::array<std::int32_t, 3> ints{};
  std::array<double, 3> values{};
  std::int32_t last_value = 0;
  friend bool operator==(const LineStylePoint&, const LineStylePoint&) = default;
};

// Component type 4.
struct LineStylePointList {
  std::vector<LineStylePoint> points;
  Handle stroke_component = 0;
  friend bool operator==(const LineStylePointList&, const LineStylePointList&) = default;
};

// Component type 6.
struct LineStyleStrokeSettings {
  LineStyleItems items;
  std::int32_t value_a = 0;
  std::int32_t value_b = 0;
  bool flag = false;
  std::int32_t value_c = 0;
  friend bool operator==(const LineStyleStrokeSettings&, const LineStyleStrokeSettings&) = default;
};

// The component kinds in the order of their type codes 1, 2, 3, 4, 6: the kind's index 0..4.
using LineStyleComponentKind = std::variant<LineStyleSymbolReference, LineStyleCompoundList, LineStyleItems,
                                            LineStylePointList, LineStyleStrokeSettings>;

struct LineStyleComponentRecord {
  std::string name;
  std::int32_t value_1 = 0;
  LineStyleGuid guid{};
  double common_value = 0.0;
  std::uint8_t option_byte = 0;
  LineStyleComponentKind kind;
  friend bool operator==(const LineStyleComponentRecord&, const LineStyleComponentRecord&) = default;
};

using LineStyleComponentData = std::variant<LineStyleDefinition, LineStyleComponentRecord>;

// The handles a component refers to, in order: the symbol (type 1), the compound entries'
// components (type 2), the stroke component then each point's symbol (type 4); none for the
// stroke patterns.
std::vector<Handle> collect_reference_handles(const LineStyleComponentKind& kind);

struct LineStyleComponent {
  std::string dxf_name;
  LineStyleComponentData data;
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
};

}  // namespace quillmar
