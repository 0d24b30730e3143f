#pragma once
// What one conversion call counts while it walks the drawing, and where its features go.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "features.hpp"
#include "geojson.hpp"
#include "outcome_table.hpp"

namespace tolvane {

// Block expansion may repeat content without bound (a MINSERT of 65535 x 65535 cells, blocks
// that each insert the next one many times). Past this many expanded block entries, further
// block references are booked as failed instead of expanded.
inline constexpr std::uint64_t kBlockExpansionLimit = 1'000'000;

struct ConversionTally {
  std::map<std::string, std::uint64_t> converted;  // features per entity type, keys in byte order
  OutcomeTable skipped;
  OutcomeTable failed;
  std::uint64_t model_space_entities = 0;

  std::uint64_t expansion_limit = kBlockExpansionLimit;
  std::uint64_t expanded_entities = 0;  // block entries visited through block references
  bool expansion_limit_exceeded = false;
};

// The features in the order they were produced, and their running bounding box.
struct FeatureSink {
  std::vector<GeoJsonFeature> features;
  RunningBBox bbox;
};

}  // namespace tolvane
