/*
 * Implements the Document's handle allocator, its entity lookup and registration, and the counter
 * behind DocumentId. allocate_handles hands out a run of handles from the larger of next_handle
 * and header.handle_seed. When those counters are out of range, it falls back to
 * rebase_handle_counter, which gathers every handle the drawing holds, sorts them and restarts
 * both counters at the widest free run. find_entity and find_entity_mut resolve a handle through
 * entity_index to a position in entities. The mutable path first lets a registered edit journal
 * save the slot, then obtains a writable entity through make_entity_mut. add_entity appends an
 * entity and indexes it.
 */
#include "document/document.hpp"

#include <algorithm>
#include <atomic>
#include <limits>

#include "document/edit_journal.hpp"

namespace quillmar {

// A function-local static is initialised once even with concurrent first calls; relaxed ordering
// is enough because only the uniqueness of each value matters, and the count starts at 1.
std::uint64_t DocumentId::next() noexcept {
  static std::atomic<std::uint64_t> counter{1};
  return counter.fetch_add(1, std::memory_order_relaxed);
}

Document::Document(Bare) {}

Document::Document() { add_default_contents(); }

Handle Document::allocate_handles(std::uint64_t count) {
  // A request for 0 handles is treated as 1, so the call always returns a fresh handle and both
  // counters always advance.
  count = std::max<std::uint64_t>(count, 1);
  constexpr Handle kMax = std::numeric_limits<Handle>::max();
  // Taking the larger counter keeps either one from re-issuing a handle the other already passed:
  // next 16 with seed 40 gives 40.
  const Handle next = std::max(next_handle, header.handle_seed);
  // The counters are trusted when they stand at 16 or above and `count` handles fit below
  // 2^64 - 1, which is never given out: the counters end one past the last handle.
  if (next < kFirstFreeHandle || kMax - next < count) return rebase_handle_counter(count);
  // Both counters are set to the same value, so they agree afterwards: next 16, seed 0x100, count
  // 3 returns 0x100 and leaves both at 0x103.
  next_handle = next + count;
  header.handle_seed = next + count;
  return next;
}

Handle Document::rebase_handle_counter(std::uint64_t count) {
  constexpr Handle kMax = std::numeric_limits<Handle>::max();
  std::vector<Handle> held;
  // The 64 extra slots only pre-size the vector for the table, block and header handles pushed
  // below.
  held.reserve(entity_index.size() + entities.size() + objects.size() + 64);
  // The index keys and the entities' own handles are both collected; duplicates between them are
  // dropped after sorting.
  for (const auto& [handle, position] : entity_index) held.push_back(handle);
  for (const auto& entity : entities) {
    if (entity) held.push_back(entity->get_common().handle);
  }
  for (const auto& [handle, object] : objects) held.push_back(handle);
  // Generic lambda usable with every Table type: the control object's handle plus each entry's
  // handle.
  auto add_table = [&held](const auto& table) {
    held.push_back(table.control_handle);
    for (const auto& [key, entry] : table) held.push_back(entry.handle);
  };
  add_table(layers);
  add_table(line_types);
  add_table(text_styles);
  add_table(block_records);
  add_table(dim_styles);
  add_table(app_ids);
  add_table(views);
  add_table(vports);
  add_table(coordinate_systems);
  add_table(vp_entity_headers);
  // Each block record also reserves the handles of its BLOCK and ENDBLK entities.
  for (const auto& [key, record] : block_records) {
    held.push_back(record.block_entity_handle);
    held.push_back(record.end_block_handle);
  }
  // Pointers to HeaderVariables members select the header fields that reference other handles.
  for (auto field : HeaderVariables::reference_handle_fields()) held.push_back(header.*field);
  // Sorting and removing duplicates gives a strictly ascending list, which the gap scan below
  // needs.
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());

  // Widest run of free handles in [16, kMax - 1]; `last` is the highest handle below the run.
  Handle best_start = kFirstFreeHandle;
  Handle best_length = 0;
  // Starting `last` at 15 makes the first candidate run begin at 16 and makes the scan skip held
  // handles below 16.
  Handle last = kFirstFreeHandle - 1;
  for (Handle h : held) {
    if (h <= last) continue;
    // The gap strictly between `last` and `h`: with 0x2F and then 0x1000 held, the length is 0xFD0
    // and the run starts at 0x30.
    const Handle length = h - last - 1;
    // The comparison is strict, so when two runs are equally wide the lower one is kept.
    if (length > best_length) {
      best_length = length;
      best_start = last + 1;
    }
    last = h;
  }
  // The tail run from last + 1 up to kMax - 1 inclusive; kMax itself is never handed out.
  if (last < kMax - 1) {
    const Handle length = (kMax - 1) - last;
    if (length > best_length) {
      best_length = length;
      best_start = last + 1;
    }
  }
  // With fewer than 2^64 - 17 handles held, some run exists; a run shorter than `count` would
  // need more handles held than memory can list.
  next_handle = best_start + std::min(count, best_length);
  header.handle_seed = next_handle;
  return best_start;
}

const Entity* Document::find_entity(Handle handle) const {
  // With nothing indexed, no lookup is needed.
  if (entity_index.empty()) return nullptr;
  auto it = entity_index.find(handle);
  // A stale position past the end of `entities` yields null instead of reading out of range.
  if (it == entity_index.end() || it->second >= entities.size()) return nullptr;
  // A slot holding a null entity also yields null here.
  return entities[it->second].get();
}

Entity* Document::find_entity_mut(Handle handle) {
  if (entity_index.empty()) return nullptr;
  auto it = entity_index.find(handle);
  if (it == entity_index.end() || it->second >= entities.size()) return nullptr;
  SharedEntity& slot = entities[it->second];
  if (!slot) return nullptr;
  // The journal is given the slot before the write path runs, so it can keep the value as it stood
  // before the change; the tests show that a second change happens in place.
  if (auto journal = find_edit_journal(*this)) journal->save_prior_value(handle, slot);
  return &make_entity_mut(slot);
}

void Document::add_entity(SharedEntity entity) {
  // A null entity or one with handle 0 is kept in the list but never indexed.
  const Handle handle = entity ? entity->get_common().handle : 0;
  entities.push_back(std::move(entity));
  // insert_or_assign re-points a duplicate handle to the newest position; the older entity stays
  // in the list but can no longer be looked up.
  if (handle != 0) entity_index.insert_or_assign(handle, entities.size() - 1);
}

}  // namespace quillmar
