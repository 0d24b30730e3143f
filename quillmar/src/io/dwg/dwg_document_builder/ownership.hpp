#pragma once
// Which block record owns each entity, and in which order each block record lists its entities.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "document/document.hpp"
#include "document/handle.hpp"
#include "document/handle_hash.hpp"

namespace quillmar {

// A position for each of a set of handles, kept as pairs sorted by handle: built once, then
// looked up by binary search (no node per handle, as a block's list can hold every entity).
class HandlePositions {
 public:
  using Pair = std::pair<Handle, std::uint64_t>;

  HandlePositions() = default;
  // A later pair replaces an earlier one under the same handle.
  explicit HandlePositions(std::vector<Pair> pairs);
  HandlePositions(std::initializer_list<Pair> pairs) : HandlePositions(std::vector<Pair>(pairs)) {}

  // The position of `handle`, or null.
  const std::uint64_t* find(Handle handle) const;
  // As find, for handles asked in mostly ascending order: `cursor` (0 at first) keeps where the
  // last lookup ended, and a lookup just past it costs a step or two.
  const std::uint64_t* find_from(Handle handle, std::size_t& cursor) const;
  bool empty() const { return pairs_.empty(); }
  std::size_t size() const { return pairs_.size(); }

 private:
  std::vector<Pair> pairs_;  // ascending by handle, each handle once
};

// True when `a` goes before `b` by their values in `positions`; a handle without a value goes
// after every handle that has one. Empty positions order nothing (false for every pair).
bool compare_handles_by_index(const HandlePositions& positions, Handle a, Handle b);

// Stable sort of `handles` by `compare_handles_by_index`.
void sort_handles_by_index(std::vector<Handle>& handles, const HandlePositions& positions);

// Decides each entity's owner and rebuilds every block record's entity list. The owner is the
// override for the entity's handle when given, else the owner handle read; an entity without one
// goes to paper space (read from the file with entity mode 1 and paper space present) or model
// space, and so does one whose owner is no block record while model space exists. The entity
// keeps the decision (copied on write). Each block record then lists its entities in the order
// of the list its own record gave (`Document.block_entities`, members it did not name last),
// else by `record_offsets` when given, else in entity order; a handle is listed once. BLOCK,
// ENDBLK and ATTRIB entities belong to no list. The owner decisions run on the worker pool.
void resolve_entity_owners(Document& document, const HandleMap<Handle>* owner_overrides,
                           const HandlePositions* record_offsets);

}  // namespace quillmar
