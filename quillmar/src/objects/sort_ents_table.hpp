#pragma once
#include <tsl/ordered_map.h>

#include "document/handle.hpp"
#include "document/handle_hash.hpp"

namespace quillmar {

// A SORTENTSTABLE object: the draw order of a block's entities, each entity with the handle it
// sorts by.
struct SortEntsTable {
  // Entity handle -> sort handle, in the order the entities were first named.
  tsl::ordered_map<Handle, Handle, HandleHash> entries;
  Handle block_owner_handle = 0;
  Handle handle = 0;
  Handle owner_handle = 0;

  static SortEntsTable make() { return {}; }

  // A named entity keeps its place and takes the new sort handle.
  void add(Handle entity, Handle sort) { entries.insert_or_assign(entity, sort); }
};

}  // namespace quillmar
