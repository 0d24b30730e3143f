#pragma once
// A name-keyed table of a drawing (layers, linetypes, block records, ...).
//
// Entries are kept in the order they were added, under the key `table_key(name)`; the entry
// itself keeps its name as given, so "Walls" and "WALLS" are one entry named "Walls".

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <tsl/ordered_map.h>

#include "document/dwg_error.hpp"
#include "document/handle.hpp"
#include "document/name_hash.hpp"
#include "document/table_key.hpp"
#include "util/format.hpp"

namespace quillmar {

// The message of a refused duplicate name, shared by `Table::add` and the callers that test
// and insert by hand (text styles, viewports and the like are renamed first by the builder).
inline DwgError duplicate_entry_error(std::string_view name) {
  return DwgError::other(format("Entry '{}' already exists in table", name));
}

template <class E>
class Table {
 public:
  // Keys hashed with the seeded hash: the order of the entries is their insertion order all the same.
  using Map = tsl::ordered_map<std::string, E, NameHash>;

  // Handle of the table's control object in the drawing.
  Handle control_handle = 0;

  // Appends the entry under the key of its name; a present key leaves the table unchanged and
  // fails with "Entry '{}' already exists in table" (the new entry's name as given).
  DwgResult<void> add(E entry) {
    std::string key = table_key(entry.name);
    if (entries_.find(key) != entries_.end()) return fail(duplicate_entry_error(entry.name));
    entries_.emplace(std::move(key), std::move(entry));
    return {};
  }

  // Stores the entry under `key` exactly as given (the caller has already made the key). A
  // present key keeps its place and takes the new value; the old value is returned.
  std::optional<E> insert(std::string key, E entry) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
      std::optional<E> old(std::move(it.value()));
      it.value() = std::move(entry);
      return old;
    }
    entries_.emplace(std::move(key), std::move(entry));
    return std::nullopt;
  }

  // True when the table holds exactly this key (no case mapping is applied).
  bool contains_key(std::string_view key) const { return entries_.find(std::string(key)) != entries_.end(); }

  const E* get(std::string_view name) const {
    if (entries_.empty()) return nullptr;
    const std::string key = table_key(name);
    if (entries_.size() == 1) {
      const auto& only = *entries_.begin();
      return only.first == key ? &only.second : nullptr;
    }
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
  }

  E* get_mut(std::string_view name) {
    if (entries_.empty()) return nullptr;
    auto it = entries_.find(table_key(name));
    return it == entries_.end() ? nullptr : &it.value();
  }

  // Removes the entry with that name; the entries behind it move up one place.
  std::optional<E> remove(std::string_view name) {
    auto it = entries_.find(table_key(name));
    if (it == entries_.end()) return std::nullopt;
    std::optional<E> removed(std::move(it.value()));
    entries_.erase(it);
    return removed;
  }

  // Removes every entry; the control handle stays.
  void clear() { entries_.clear(); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // Iteration in insertion order over (key, entry) pairs.
  typename Map::const_iterator begin() const { return entries_.begin(); }
  typename Map::const_iterator end() const { return entries_.end(); }
  const Map& entries() const { return entries_; }

  // Visits every entry, writable, in insertion order: f(key, entry).
  template <class F>
  void for_each_mut(F&& f) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) f(static_cast<const std::string&>(it->first), it.value());
  }

 private:
  Map entries_;
};

}  // namespace quillmar
