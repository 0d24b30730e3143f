#pragma once
// A handle-keyed hash map held in one array (open addressing, linear probing): no node per
// entry and one cache line per lookup, for the maps that every entity of a drawing enters.
// Keyed with HandleHash, so a crafted file cannot line its handles up into one long probe run.
// The subset of std::unordered_map's interface the document uses; entries move when the table
// grows, and the iteration order is unspecified.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "document/handle.hpp"
#include "document/handle_hash.hpp"

namespace quillmar {

template <class V>
class FlatHandleMap {
  struct Slot {
    std::pair<Handle, V> entry{};
    bool full = false;
  };

  template <bool Const>
  class Iter {
    using Slots = std::conditional_t<Const, const std::vector<Slot>, std::vector<Slot>>;
    using Entry = std::conditional_t<Const, const std::pair<Handle, V>, std::pair<Handle, V>>;

   public:
    using value_type = std::pair<Handle, V>;
    using reference = Entry&;
    using pointer = Entry*;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;

    Iter() = default;
    Iter(Slots* slots, std::size_t at) : slots_(slots), at_(at) { skip_empty(); }
    operator Iter<true>() const { return Iter<true>(slots_, at_); }  // NOLINT: as the standard maps

    reference operator*() const { return (*slots_)[at_].entry; }
    pointer operator->() const { return &(*slots_)[at_].entry; }
    Iter& operator++() {
      ++at_;
      skip_empty();
      return *this;
    }
    Iter operator++(int) {
      Iter before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.at_ == b.at_; }

   private:
    void skip_empty() {
      while (slots_ != nullptr && at_ < slots_->size() && !(*slots_)[at_].full) ++at_;
    }
    Slots* slots_ = nullptr;
    std::size_t at_ = 0;
  };

 public:
  using key_type = Handle;
  using mapped_type = V;
  using value_type = std::pair<Handle, V>;
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  FlatHandleMap() = default;
  FlatHandleMap(std::initializer_list<value_type> entries) {
    for (const value_type& e : entries) insert_or_assign(e.first, e.second);
  }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  void clear() {
    slots_.clear();
    size_ = 0;
  }
  // Room for `count` entries without growing.
  void reserve(std::size_t count) {
    std::size_t capacity = slots_.empty() ? kMinCapacity : slots_.size();
    while (count > max_load(capacity)) capacity *= 2;
    if (capacity != slots_.size()) rehash(capacity);
  }

  iterator begin() { return iterator(&slots_, 0); }
  iterator end() { return iterator(&slots_, slots_.size()); }
  const_iterator begin() const { return const_iterator(&slots_, 0); }
  const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

  iterator find(Handle key) { return iterator(&slots_, locate(key)); }
  const_iterator find(Handle key) const { return const_iterator(&slots_, locate(key)); }
  bool contains(Handle key) const { return locate(key) != slots_.size(); }
  std::size_t count(Handle key) const { return contains(key) ? 1 : 0; }
  V& at(Handle key) { return const_cast<V&>(std::as_const(*this).at(key)); }
  const V& at(Handle key) const {
    const std::size_t i = locate(key);
    if (i == slots_.size()) throw std::out_of_range("FlatHandleMap::at");
    return slots_[i].entry.second;
  }

  V& operator[](Handle key) { return slots_[claim(key).first].entry.second; }
  std::pair<iterator, bool> insert_or_assign(Handle key, V value) {
    const auto [i, added] = claim(key);
    slots_[i].entry.second = std::move(value);
    return {iterator(&slots_, i), added};
  }
  std::pair<iterator, bool> emplace(Handle key, V value) {
    const auto [i, added] = claim(key);
    if (added) slots_[i].entry.second = std::move(value);
    return {iterator(&slots_, i), added};
  }

 private:
  static constexpr std::size_t kMinCapacity = 16;
  // At most three quarters full: probe runs stay short.
  static std::size_t max_load(std::size_t capacity) { return capacity / 4 * 3; }

  std::size_t home(Handle key) const { return HandleHash{}(key) & (slots_.size() - 1); }

  // The slot of `key`, or slots_.size() when absent.
  std::size_t locate(Handle key) const {
    if (size_ == 0) return slots_.size();
    for (std::size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (!slots_[i].full) return slots_.size();
      if (slots_[i].entry.first == key) return i;
    }
  }

  // The slot of `key`, taken with a default value when absent; true when taken now.
  std::pair<std::size_t, bool> claim(Handle key) {
    if (size_ + 1 > max_load(slots_.size())) rehash(slots_.empty() ? kMinCapacity : slots_.size() * 2);
    std::size_t i = home(key);
    for (; slots_[i].full; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].entry.first == key) return {i, false};
    }
    slots_[i].full = true;
    slots_[i].entry = {key, V{}};
    ++size_;
    return {i, true};
  }

  void rehash(std::size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (Slot& slot : old) {
      if (!slot.full) continue;
      std::size_t i = home(slot.entry.first);
      while (slots_[i].full) i = (i + 1) & (capacity - 1);
      slots_[i] = std::move(slot);
    }
  }

  std::vector<Slot> slots_;  // empty, or a power of two long
  std::size_t size_ = 0;
};

}  // namespace quillmar
