/*
 * Keeps each handle's value from before its first change, together with the order of first
 * changes, behind the journal's mutex. Journals live in a thread-local map keyed by document id,
 * so a thread finds only the journals it registered itself.
 */
#include "document/edit_journal.hpp"

#include <cstdint>
#include <unordered_map>

#include "document/document.hpp"

namespace quillmar {
namespace {

std::unordered_map<std::uint64_t, std::shared_ptr<EditJournal>>& registry() {
  thread_local std::unordered_map<std::uint64_t, std::shared_ptr<EditJournal>> journals;
  return journals;
}

}  // namespace

void EditJournal::save_prior_value(Handle handle, SharedEntity value) {
  std::lock_guard lock(mutex_);
  // A later save for the same handle returns here, so the journal keeps the value from before the
  // first change and order_ lists each handle once.
  if (saved_values_.contains(handle)) return;
  order_.push_back(handle);
  saved_values_.emplace(handle, std::move(value));
}

std::vector<Handle> EditJournal::order() const {
  std::lock_guard lock(mutex_);
  return order_;
}

SharedEntity EditJournal::saved_value(Handle handle) const {
  std::lock_guard lock(mutex_);
  auto it = saved_values_.find(handle);
  return it == saved_values_.end() ? nullptr : it->second;
}

std::shared_ptr<EditJournal> find_edit_journal(const Document& document) {
  auto& journals = registry();
  // When the thread has registered nothing, this returns null without looking up the document's
  // id.
  if (journals.empty()) return nullptr;
  auto it = journals.find(document.id());
  return it == journals.end() ? nullptr : it->second;
}

void register_edit_journal(const Document& document, std::shared_ptr<EditJournal> journal) {
  // A null journal removes the document's entry, and a non-null one replaces any earlier one.
  if (journal) {
    registry().insert_or_assign(document.id(), std::move(journal));
  } else {
    registry().erase(document.id());
  }
}

}  // namespace quillmar
