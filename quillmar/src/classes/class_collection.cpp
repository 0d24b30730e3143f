/*
 * Keeps class records in a vector in insertion order, with a map from table_key of the DXF name to
 * the record's index. Both add and append push the record to the end and store its index. The
 * difference is that add refuses a name already present, while append repoints the name to the new
 * record. The get method looks a name up through the same table_key.
 */
#include "classes/class_collection.hpp"

#include <algorithm>
#include <limits>

#include "document/table_key.hpp"

namespace quillmar {

std::int16_t ClassCollection::free_class_number() const {
  constexpr std::int64_t kMax = std::numeric_limits<std::int16_t>::max();
  // For example, with two records held the next number is 502.
  const std::int64_t next = kFirstClassNumber + static_cast<std::int64_t>(records_.size());
  if (next <= kMax) return static_cast<std::int16_t>(next);
  // 500 + count overflows: take the lowest number from 500 that no record holds.
  std::vector<bool> taken(kMax - kFirstClassNumber + 1, false);
  for (const auto& r : records_) {
    if (r.class_number >= kFirstClassNumber) taken[r.class_number - kFirstClassNumber] = true;
  }
  auto it = std::find(taken.begin(), taken.end(), false);
  // Every number is taken, so 0 is returned; add treats any number below 500 as none left.
  if (it == taken.end()) return 0;
  return static_cast<std::int16_t>(kFirstClassNumber + (it - taken.begin()));
}

bool ClassCollection::add(ClassRecord record) {
  std::string key = table_key(record.dxf_name);
  if (auto it = index_.find(key); it != index_.end()) {
    // A known name changes only the instance count; the record keeps its number and stored
    // spelling.
    records_[it->second].instance_count = record.instance_count;
    return false;
  }
  if (record.class_number < kFirstClassNumber) {
    const std::int16_t number = free_class_number();
    if (number < kFirstClassNumber) return false;  // all 32268 numbers are taken
    record.class_number = number;
  }
  // The size before the push is the index the new record gets.
  index_.emplace(std::move(key), records_.size());
  records_.push_back(std::move(record));
  return true;
}

void ClassCollection::append(ClassRecord record) {
  // The earlier record of this name stays in records_, but get can no longer reach it by name.
  index_.insert_or_assign(table_key(record.dxf_name), records_.size());
  records_.push_back(std::move(record));
}

const ClassRecord* ClassCollection::get(std::string_view dxf_name) const {
  auto it = index_.find(table_key(dxf_name));
  return it == index_.end() ? nullptr : &records_[it->second];
}

}  // namespace quillmar
