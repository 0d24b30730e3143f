#pragma once
// Helpers for the per-type conversion tests: the outcome of a conversion as short text.

#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "converter_records.hpp"
#include "geojson.hpp"

namespace tolvane::testing {

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();
using Strings = std::vector<std::string>;

// "converted", or "skipped: " / "failed: " and the reason.
inline std::string reason_of(const EntityConversion& c) {
  if (const auto* s = std::get_if<Skipped>(&c)) return "skipped: " + s->reason;
  if (const auto* f = std::get_if<Failed>(&c)) return "failed: " + f->reason;
  return "converted";
}

// "key=json" for each property of a converted entity, in order.
inline Strings describe(const EntityConversion& c) {
  Strings out;
  for (const auto& p : std::get<Converted>(c).properties) {
    out.push_back(std::string(p.key) + "=" + json_text(p.value));
  }
  return out;
}

inline Vector2D point_of(const EntityConversion& c) {
  return std::get<PointGeometry>(std::get<Converted>(c).geometry).position;
}

}  // namespace tolvane::testing
