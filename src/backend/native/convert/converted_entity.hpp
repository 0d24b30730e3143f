#pragma once
#include <optional>
#include <string>
#include <vector>

#include "converter_records.hpp"

namespace tolvane {

// A converted entity on its way to the feature list.
struct ConvertedEntity {
  std::string id;
  std::string entity_type;
  std::string handle;  // "0x" + upper-case hex
  std::string layer;   // the effective layer
  std::optional<std::string> source_layer;  // the entity's own layer when it differs
  std::vector<std::string> block_path;
  FeatureGeometry geometry;
  std::vector<PropertyEntry> properties;  // per-type properties, then style properties
  std::vector<std::string> warnings;
};

}  // namespace tolvane
