/*
 * Keeps a count and at most kMaxSamples sample handles per (entity type, reason) key. A std::map
 * holds the keys, so entries come out sorted.
 */
#include "outcome_table.hpp"

namespace tolvane {

void OutcomeTable::record(std::string entity_type, std::string reason, std::string_view sample) {
  // operator[] starts an unseen key at count 0 with no samples.
  Value& v = entries_[{std::move(entity_type), std::move(reason)}];
  v.count += 1;
  if (v.sample_handles.size() < kMaxSamples) v.sample_handles.emplace_back(sample);
}

void OutcomeTable::merge(OutcomeTable&& later) {
  for (auto& [key, v] : later.entries_) {
    Value& mine = entries_[key];
    mine.count += v.count;
    for (auto& sample : v.sample_handles) {
      // Later samples fill only the room left here: with 7 kept, the first 3 of later's are moved
      // in.
      if (mine.sample_handles.size() >= kMaxSamples) break;
      mine.sample_handles.push_back(std::move(sample));
    }
  }
}

std::vector<OutcomeEntry> OutcomeTable::to_entries() const {
  std::vector<OutcomeEntry> out;
  out.reserve(entries_.size());
  for (const auto& [key, v] : entries_) {
    out.push_back(OutcomeEntry{key.first, key.second, v.sample_handles, v.count});
  }
  return out;
}

}  // namespace tolvane
