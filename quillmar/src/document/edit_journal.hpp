#pragma once
// A record of entity values as they were before their first change through
// Document::find_entity_mut.
//
// Journals are found through a per-thread registry keyed by the document's identity (not its
// address, which a moved or reallocated document gives up to another). Nothing in the reader
// registers one, so normally every lookup finds none and copy on write costs nothing extra.

#include <memory>
#include <mutex>
#include <vector>

#include "document/handle.hpp"
#include "document/handle_hash.hpp"
#include "entities/entity.hpp"

namespace quillmar {

class Document;

class EditJournal {
 public:
  // Keeps `value` as the value before the first change of `handle`; later calls for the same
  // handle keep nothing.
  void save_prior_value(Handle handle, SharedEntity value);

  // The handles in the order of their first change.
  std::vector<Handle> order() const;
  // The value kept for `handle`, or null.
  SharedEntity saved_value(Handle handle) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Handle> order_;
  HandleMap<SharedEntity> saved_values_;
};

// The calling thread's journal for `document`, or null.
std::shared_ptr<EditJournal> find_edit_journal(const Document& document);
// Registers (or with null removes) the calling thread's journal for `document`.
void register_edit_journal(const Document& document, std::shared_ptr<EditJournal> journal);

}  // namespace quillmar
