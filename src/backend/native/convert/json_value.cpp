/*
 * Builds the float case of JsonValue, leaving NaN and infinities as null.
 */
#include "json_value.hpp"

#include <cmath>

namespace tolvane {

JsonValue::JsonValue(double d) {
  if (std::isfinite(d)) value = d;
}

}  // namespace tolvane
