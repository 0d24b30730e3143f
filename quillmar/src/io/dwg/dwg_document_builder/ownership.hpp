#pragma once
// Which block record owns each entity, and in which order each block record lists its entities.

#include <cstdint>
#include <vector>

#include "document/document.hpp"
#include "document/handle.hpp"
#include "document/handle_hash.hpp"

namespace quillmar {

// True when `a` goes before `b` by their values in `positions`; a handle without a value goes
// after every handle that has one. An empty map orders nothing (false for every pair).
bool compare_handles_by_index(const HandleMap<std::uint64_t>& positions, Handle a, Handle b);

// Stable sort of `handles` by `compare_handles_by_index` (insertion sort up to 20 handles).
void sort_handles_by_index(std::vector<Handle>& handles, const HandleMap<std::uint64_t>& positions);

// Decides each entity's owner and rebuilds every block record's entity list. The owner is the
// override for the entity's handle when given, else the owner handle read; an entity without one
// goes to paper space (read from the file with entity mode 1 and paper space present) or model
// space, and so does one whose owner is no block record while model space exists. The entity
// keeps the decision (copied on write). Each block record then lists its entities in the order
// of the list its own record gave (`Document.block_entities`, members it did not name last),
// else by `record_offsets` when given, else in entity order; a handle is listed once. BLOCK,
// ENDBLK and ATTRIB entities belong to no list. The owner decisions run on the worker pool.
void resolve_entity_owners(Document& document, const HandleMap<Handle>* owner_overrides,
                           const HandleMap<std::uint64_t>* record_offsets);

}  // namespace quillmar
