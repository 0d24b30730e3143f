#include "conversion_support.hpp"

#include "util/format.hpp"

namespace tolvane {

Converted make_converted(FeatureGeometry geometry, std::vector<PropertyEntry> properties,
                         std::vector<std::string> warnings) {
  return Converted{std::move(geometry), std::move(properties), std::move(warnings)};
}

std::string chord_tolerance_note(double tolerance) {
  return quillmar::format("arc segments tessellated with chord tolerance {} drawing units", tolerance);
}

}  // namespace tolvane
