#pragma once
// Per-type tallies of entities that were skipped or failed, with a few samples each.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "embed_result.hpp"

namespace tolvane {

class OutcomeTable {
 public:
  static constexpr std::size_t kMaxSamples = 10;

  // Counts one entity under (entity type, reason); keeps the sample while fewer than ten are held.
  void record(std::string entity_type, std::string reason, std::string_view sample);

  // Adds the bookings of a table filled after this one: counts add up, and its samples follow
  // this table's own up to the ten kept, as if every booking had been made here in turn.
  void merge(OutcomeTable&& later);

  // One entry per key, ordered by entity type bytes, then reason bytes.
  std::vector<OutcomeEntry> to_entries() const;
  bool empty() const { return entries_.empty(); }

 private:
  struct Value {
    std::vector<std::string> sample_handles;
    std::uint64_t count = 0;
  };
  std::map<std::pair<std::string, std::string>, Value> entries_;
};

}  // namespace tolvane
