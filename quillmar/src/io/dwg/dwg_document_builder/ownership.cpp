#include "io/dwg/dwg_document_builder/ownership.hpp"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "parallel/worker_pool.hpp"

namespace quillmar {

namespace {

constexpr std::size_t kInsertionSortLimit = 20;

struct OwnerLink {
  bool member = false;  // the owner is a block record of the table
  Handle owner = 0;
  Handle entity = 0;
};

template <class Less>
void stable_sort_handles(std::vector<Handle>& handles, Less less) {
  if (handles.size() <= kInsertionSortLimit) {
    for (std::size_t i = 1; i < handles.size(); ++i) {
      const Handle value = handles[i];
      std::size_t j = i;
      for (; j > 0 && less(value, handles[j - 1]); --j) handles[j] = handles[j - 1];
      handles[j] = value;
    }
  } else {
    std::stable_sort(handles.begin(), handles.end(), less);
  }
}

}  // namespace

bool compare_handles_by_index(const HandleMap<std::uint64_t>& positions, Handle a, Handle b) {
  if (positions.empty()) return false;
  const auto pa = positions.find(a);
  const auto pb = positions.find(b);
  if (pb == positions.end()) return pa != positions.end();
  const std::uint64_t position_a = pa == positions.end() ? std::numeric_limits<std::uint64_t>::max() : pa->second;
  return position_a < pb->second;
}

void sort_handles_by_index(std::vector<Handle>& handles, const HandleMap<std::uint64_t>& positions) {
  if (positions.empty()) return;
  stable_sort_handles(handles, [&](Handle a, Handle b) { return compare_handles_by_index(positions, a, b); });
}

void resolve_entity_owners(Document& document, const HandleMap<Handle>* owner_overrides,
                           const HandleMap<std::uint64_t>* record_offsets) {
  std::unordered_set<Handle, HandleHash> blocks;
  blocks.reserve(document.block_records.size());
  for (const auto& [key, record] : document.block_records) blocks.insert(record.handle);
  const Handle model_space = document.header.model_space_block_handle;
  const Handle paper_space = document.header.paper_space_block_handle;
  const bool ms_exists = blocks.contains(model_space);
  const bool ps_exists = blocks.contains(paper_space);

  std::vector<SharedEntity>& entities = document.entities;
  std::vector<OwnerLink> links(entities.size());
  auto decide = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      SharedEntity& slot = entities[i];
      if (!slot) continue;
      const EntityKind kind = slot->kind();
      if (kind == EntityKind::Block || kind == EntityKind::EndBlk || kind == EntityKind::Attrib) continue;
      const EntityCommon& common = slot->get_common();
      const Handle handle = common.handle;
      Handle owner = common.owner_handle;
      if (owner_overrides != nullptr) {
        const auto it = owner_overrides->find(handle);
        if (it != owner_overrides->end()) owner = it->second;
      }
      if (owner == 0) {
        const bool paper = common.from_file != 0 && common.entity_mode == 1;
        owner = paper && ps_exists ? paper_space : model_space;
      }
      if (!blocks.contains(owner) && ms_exists) owner = model_space;
      if (owner != common.owner_handle) make_entity_mut(slot).get_common_mut().owner_handle = owner;
      links[i] = OwnerLink{blocks.contains(owner), owner, handle};
    }
  };
  parallel::for_each_range(entities.size(), 0, decide);

  HandleMap<std::vector<Handle>> groups;
  groups.reserve(document.block_records.size());
  for (const OwnerLink& link : links) {
    if (link.member) groups[link.owner].push_back(link.entity);
  }

  document.block_records.for_each_mut([&](const std::string&, BlockRecord& record) {
    std::vector<Handle> members;
    if (const auto group = groups.find(record.handle); group != groups.end()) {
      members = std::move(group->second);
      groups.erase(group);
    }
    // An entity handle that a damaged file gives twice is listed once, where it first appears.
    std::unordered_set<Handle, HandleHash> seen;
    seen.reserve(members.size());
    std::erase_if(members, [&](Handle h) { return !seen.insert(h).second; });

    const auto file_list = document.block_entities.find(record.handle);
    if (file_list != document.block_entities.end() && !file_list->second.empty()) {
      HandleMap<std::uint64_t> positions;
      positions.reserve(file_list->second.size());
      for (std::size_t i = 0; i < file_list->second.size(); ++i) positions.insert_or_assign(file_list->second[i], i);
      sort_handles_by_index(members, positions);
    } else if (record_offsets != nullptr && members.size() >= 2) {
      sort_handles_by_index(members, *record_offsets);
    }
    record.entities = std::move(members);
  });
}

}  // namespace quillmar
