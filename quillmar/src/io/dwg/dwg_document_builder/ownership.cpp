/*
 * Assigns each ordinary entity to a block record and builds each record's ordered member list.
 * resolve_entity_owners decides owners over parallel ranges, writing one OwnerLink per entity
 * slot. It then groups the links by owner in one sequential pass, drops repeated handles, and
 * orders each group. The order comes from the file's own list for that block, or failing that from
 * the record offsets. HandlePositions is the sorted handle-to-position lookup behind this
 * ordering, and sort_handles_by_index leaves lists that are already in order untouched.
 */
#include "io/dwg/dwg_document_builder/ownership.hpp"

#include <algorithm>
#include <unordered_set>

#include "parallel/worker_pool.hpp"

namespace quillmar {

namespace {

// Lists of at most this many are insertion-sorted.
constexpr std::size_t kInsertionSortLimit = 20;

struct OwnerLink {
  bool member = false;  // the owner is a block record of the table
  Handle owner = 0;
  Handle entity = 0;
};

// A handle with its sort key: first those with a position, by position, then those without.
struct KeyedHandle {
  bool absent = false;
  std::uint64_t position = 0;
  Handle handle = 0;
};

// Present keys come before absent ones, and present ones compare by position; two absent keys
// compare equal, so a stable sort keeps their order.
bool key_less(const KeyedHandle& a, const KeyedHandle& b) {
  return a.absent != b.absent ? b.absent : !a.absent && a.position < b.position;
}

template <class T, class Less>
void stable_sort_small(std::vector<T>& items, Less less) {
  // An insertion sort with a strict less never moves an element past an equal one, so both
  // branches are stable.
  if (items.size() <= kInsertionSortLimit) {
    for (std::size_t i = 1; i < items.size(); ++i) {
      T value = items[i];
      std::size_t j = i;
      for (; j > 0 && less(value, items[j - 1]); --j) items[j] = items[j - 1];
      items[j] = value;
    }
  } else {
    std::stable_sort(items.begin(), items.end(), less);
  }
}

// Drops every repeat of a handle, keeping its first place. Lists mostly come in ascending
// handle order, where a repeat sits beside its first occurrence; a sorted copy shows whether
// any other list has one before a set is built for it.
void drop_repeated_handles(std::vector<Handle>& handles) {
  if (handles.size() < 2) return;
  // In a sorted list repeats are adjacent, so std::unique removes them in place.
  if (std::is_sorted(handles.begin(), handles.end())) {
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
    return;
  }
  std::vector<Handle> sorted = handles;
  std::sort(sorted.begin(), sorted.end());
  // With no duplicate, the list is left alone without building a set.
  if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return;
  std::unordered_set<Handle, HandleHash> seen;
  seen.reserve(handles.size());
  // insert returns false for a handle already seen, so every later copy is erased and the first
  // one stays.
  std::erase_if(handles, [&](Handle h) { return !seen.insert(h).second; });
}

}  // namespace

// Kept sorted by handle with one position per handle. Strictly ascending input is kept as given;
// otherwise a stable sort followed by keeping the last of each run gives a repeated handle its
// last position, e.g. (5,0),(3,1),(5,2) becomes (3,1),(5,2).
HandlePositions::HandlePositions(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {
  const auto not_ascending = [](const Pair& a, const Pair& b) { return a.first >= b.first; };
  if (std::adjacent_find(pairs_.begin(), pairs_.end(), not_ascending) == pairs_.end()) return;
  std::stable_sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (i + 1 < pairs_.size() && pairs_[i + 1].first == pairs_[i].first) continue;  // the last one wins
    pairs_[kept++] = pairs_[i];
  }
  pairs_.resize(kept);
}

// Binary search; returns a pointer into pairs_, or nullptr when the handle is absent.
const std::uint64_t* HandlePositions::find(Handle handle) const {
  const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), handle,
                                   [](const Pair& pair, Handle h) { return pair.first < h; });
  return it != pairs_.end() && it->first == handle ? &it->second : nullptr;
}

// cursor holds the index of the previous result. If that entry's handle is not above the target,
// the search steps forward at most kSteps entries and binary-searches the rest; otherwise it
// searches from the start. E.g. with handles 1,4,7,9,12, cursor 2 and target 9, one step reaches
// index 3, which is found, and cursor becomes 3.
const std::uint64_t* HandlePositions::find_from(Handle handle, std::size_t& cursor) const {
  constexpr std::size_t kSteps = 4;
  auto from = pairs_.begin();
  if (cursor < pairs_.size() && pairs_[cursor].first <= handle) {
    from += static_cast<std::ptrdiff_t>(cursor);
    for (std::size_t step = 0; step < kSteps && from != pairs_.end() && from->first < handle; ++step) ++from;
  }
  const auto it =
      std::lower_bound(from, pairs_.end(), handle, [](const Pair& pair, Handle h) { return pair.first < h; });
  cursor = static_cast<std::size_t>(it - pairs_.begin());
  return it != pairs_.end() && it->first == handle ? &it->second : nullptr;
}

// With no positions nothing is ordered, and every pair compares false.
bool compare_handles_by_index(const HandlePositions& positions, Handle a, Handle b) {
  if (positions.empty()) return false;
  const std::uint64_t* pa = positions.find(a);
  const std::uint64_t* pb = positions.find(b);
  return key_less(KeyedHandle{pa == nullptr, pa ? *pa : 0, a}, KeyedHandle{pb == nullptr, pb ? *pb : 0, b});
}

void sort_handles_by_index(std::vector<Handle>& handles, const HandlePositions& positions) {
  if (positions.empty() || handles.size() < 2) return;
  // Each handle is looked up once; a list already in order is left as it is.
  std::vector<KeyedHandle> keyed;
  keyed.reserve(handles.size());
  bool ordered = true;
  // find_from resumes from the last hit, which is cheap when the handles come in ascending order.
  std::size_t cursor = 0;
  for (const Handle h : handles) {
    const std::uint64_t* p = positions.find_from(h, cursor);
    const KeyedHandle key{p == nullptr, p ? *p : 0, h};
    if (ordered && !keyed.empty() && key_less(key, keyed.back())) ordered = false;
    keyed.push_back(key);
  }
  // E.g. positions {0x10:0, 0x20:1} and handles 0x30, 0x20, 0x10 give the keys absent, 1, 0; that
  // order is broken, and the sort yields 0x10, 0x20, 0x30.
  if (ordered) return;
  stable_sort_small(keyed, key_less);
  for (std::size_t i = 0; i < keyed.size(); ++i) handles[i] = keyed[i].handle;
}

void resolve_entity_owners(Document& document, const HandleMap<Handle>* owner_overrides,
                           const HandlePositions* record_offsets) {
  std::unordered_set<Handle, HandleHash> blocks;
  blocks.reserve(document.block_records.size());
  for (const auto& [key, record] : document.block_records) blocks.insert(record.handle);
  const Handle model_space = document.header.model_space_block_handle;
  const Handle paper_space = document.header.paper_space_block_handle;
  const bool ms_exists = blocks.contains(model_space);
  const bool ps_exists = blocks.contains(paper_space);
  // An empty override map is treated as none, which skips the per-entity lookup.
  if (owner_overrides != nullptr && owner_overrides->empty()) owner_overrides = nullptr;

  std::vector<SharedEntity>& entities = document.entities;
  // One link per entity slot. Each range writes only its own slots, and slots that are skipped
  // keep member false and join no group.
  std::vector<OwnerLink> links(entities.size());
  auto decide = [&](std::size_t begin, std::size_t end) {
    // Runs of entities share their owner: the last answer is kept.
    Handle asked = 0;
    bool answer = false;
    bool have_answer = false;
    const auto is_block = [&](Handle h) {
      if (!have_answer || h != asked) {
        asked = h;
        answer = blocks.contains(h);
        have_answer = true;
      }
      return answer;
    };
    for (std::size_t i = begin; i < end; ++i) {
      SharedEntity& slot = entities[i];
      if (!slot) continue;
      const EntityKind kind = slot->kind();
      // Block, EndBlk and Attrib entities get no owner change and no link.
      if (kind == EntityKind::Block || kind == EntityKind::EndBlk || kind == EntityKind::Attrib) continue;
      const EntityCommon& common = slot->get_common();
      const Handle handle = common.handle;
      Handle owner = common.owner_handle;
      if (owner_overrides != nullptr) {
        const auto it = owner_overrides->find(handle);
        if (it != owner_overrides->end()) owner = it->second;
      }
      if (owner == 0) {
        // Owner 0 means paper space when the entity has from_file set and entity_mode 1 and the
        // paper-space block exists; otherwise it means model space.
        const bool paper = common.from_file != 0 && common.entity_mode == 1;
        owner = paper && ps_exists ? paper_space : model_space;
      }
      // An owner that is not a block record falls back to model space if that exists; otherwise it
      // stays, and the link is not a member.
      if (!is_block(owner) && ms_exists) owner = model_space;
      // The entity is made mutable only when its owner actually changes.
      if (owner != common.owner_handle) make_entity_mut(slot).get_common_mut().owner_handle = owner;
      links[i] = OwnerLink{is_block(owner), owner, handle};
    }
  };
  parallel::for_each_range(entities.size(), 0, decide);

  HandleMap<std::vector<Handle>> groups;
  groups.reserve(document.block_records.size());
  Handle group_owner = 0;
  std::vector<Handle>* group = nullptr;
  // A sequential pass in entity order, so each group lists its members in document order; the map
  // is looked up again only when the owner differs from the previous link's.
  for (const OwnerLink& link : links) {
    if (!link.member) continue;
    if (group == nullptr || link.owner != group_owner) {
      group_owner = link.owner;
      group = &groups[link.owner];
    }
    group->push_back(link.entity);
  }

  document.block_records.for_each_mut([&](const std::string&, BlockRecord& record) {
    std::vector<Handle> members;
    if (const auto found = groups.find(record.handle); found != groups.end()) {
      members = std::move(found->second);
      groups.erase(found);
    }
    // An entity handle that a damaged file gives twice is listed once, where it first appears.
    drop_repeated_handles(members);

    const auto file_list = document.block_entities.find(record.handle);
    // The file's own list for the block sets the order by index. Members it omits go after, in
    // entity order, and a handle it lists twice takes its later index.
    if (file_list != document.block_entities.end() && !file_list->second.empty()) {
      std::vector<HandlePositions::Pair> pairs;
      pairs.reserve(file_list->second.size());
      for (std::size_t i = 0; i < file_list->second.size(); ++i) pairs.emplace_back(file_list->second[i], i);
      sort_handles_by_index(members, HandlePositions(std::move(pairs)));
    } else if (record_offsets != nullptr && members.size() >= 2) {
      sort_handles_by_index(members, *record_offsets);
    }
    record.entities = std::move(members);
  });
}

}  // namespace quillmar
