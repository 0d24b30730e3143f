#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter_records.hpp"
#include "document/handle.hpp"

namespace tolvane {

// A converted entity on its way to the feature text. The texts it borrows (type name, layer
// names, block path) belong to the drawing or to the enclosing context, which outlive it.
struct ConvertedEntity {
  std::string id;
  std::string_view entity_type;
  quillmar::Handle handle = 0;               // written as "0x" + upper-case hex
  std::string_view layer;                    // the effective layer
  std::optional<std::string_view> source_layer;  // the entity's own layer when it differs
  std::string_view block_path;               // the context's block names joined with "/"
  FeatureGeometry geometry;
  std::vector<PropertyEntry> properties;  // per-type properties, then style properties
  std::vector<std::string> warnings;
};

}  // namespace tolvane
