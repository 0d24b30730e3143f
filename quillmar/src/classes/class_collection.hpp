#pragma once
// The drawing's DXF classes in insertion order, found by their DXF name upper-cased.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "classes/class_record.hpp"
#include "document/name_hash.hpp"

namespace quillmar {

inline constexpr std::int16_t kFirstClassNumber = 500;

class ClassCollection {
 public:
  // Adds a class as a new drawing's defaults do. A DXF name already present only updates that
  // record's instance count. Otherwise a record without a number of its own (below 500) is
  // numbered 500 + the number of records held; when that would not fit in 16 bits it takes
  // the lowest number from 500 that no record holds. Returns false when the record is dropped:
  // a known name, or no free class number left.
  bool add(ClassRecord record);

  // Appends a class as the classes section lists it: the record always goes to the end of
  // the list and the name's map entry points to it, replacing an earlier record of that name
  // (which stays in the list).
  void append(ClassRecord record);

  // The record whose upper-cased DXF name equals the upper-cased `dxf_name`, or none.
  const ClassRecord* get(std::string_view dxf_name) const;

  const std::vector<ClassRecord>& records() const { return records_; }
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  std::vector<ClassRecord>::const_iterator begin() const { return records_.begin(); }
  std::vector<ClassRecord>::const_iterator end() const { return records_.end(); }

 private:
  std::int16_t free_class_number() const;

  std::vector<ClassRecord> records_;
  std::unordered_map<std::string, std::size_t, NameHash> index_;  // never iterated
};

}  // namespace quillmar
