#pragma once
// What one conversion call counts while it walks the drawing.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "outcome_table.hpp"

namespace tolvane {

// Block expansion may repeat content without bound (a MINSERT of 65535 x 65535 cells, blocks
// that each insert the next one many times). Past a budget of expanded block entries, further
// block references are booked as failed instead of expanded. The budget of a call is the larger
// of this floor and kBlockExpansionPerEntity times the entities the drawing holds, so that a
// hostile nesting in a small file stops early while a large drawing is converted whole.
inline constexpr std::uint64_t kBlockExpansionLimit = 1'000'000;
inline constexpr std::uint64_t kBlockExpansionPerEntity = 16;

struct ConversionTally {
  std::map<std::string, std::uint64_t, std::less<>> converted;  // features per entity type, keys in byte order
  OutcomeTable skipped;
  OutcomeTable failed;
  std::uint64_t model_space_entities = 0;

  std::uint64_t expansion_limit = kBlockExpansionLimit;
  std::uint64_t expanded_entities = 0;  // block entries visited through block references
  bool expansion_limit_exceeded = false;

  void count_converted(std::string_view entity_type) {
    auto it = converted.find(entity_type);
    if (it == converted.end()) it = converted.emplace(std::string(entity_type), 0).first;
    ++it->second;
  }

  // Adds the tally of the entities walked after this one's: counts add up, samples follow
  // this table's own.
  void merge(ConversionTally&& later) {
    for (auto& [type, count] : later.converted) converted[type] += count;
    skipped.merge(std::move(later.skipped));
    failed.merge(std::move(later.failed));
    model_space_entities += later.model_space_entities;
    expansion_limit_exceeded = expansion_limit_exceeded || later.expansion_limit_exceeded;
  }
};

}  // namespace tolvane
