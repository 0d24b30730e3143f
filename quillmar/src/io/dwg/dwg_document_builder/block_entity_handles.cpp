#include "io/dwg/dwg_document_builder/block_entity_handles.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "io/dwg/dwg_document_builder/build_phases.hpp"

namespace quillmar {
namespace {

constexpr Handle kMaxHandle = std::numeric_limits<Handle>::max();

// The start of the widest run of handles in [16, 2^64 - 2] that `held` does not hold.
Handle widest_free_run_start(std::vector<Handle> held) {
  std::sort(held.begin(), held.end());
  Handle best_start = Document::kFirstFreeHandle;
  Handle best_length = 0;
  Handle last = Document::kFirstFreeHandle - 1;  // the highest held handle below the run
  const auto consider = [&](Handle end) {       // the run (last, end)
    const Handle length = end - last - 1;
    if (length > best_length) {
      best_length = length;
      best_start = last + 1;
    }
  };
  for (const Handle h : held) {
    if (h <= last) continue;
    consider(h);
    last = h;
  }
  if (last < kMaxHandle) consider(kMaxHandle);
  return best_start;
}

// The handles this step must not give out: those the drawing holds, kept sorted (one per
// entity, so no node each), and those it hands out as it goes.
class UsedHandles {
 public:
  // `held` leads with the entities' handles, mostly ascending already: only what follows the
  // ascending start is sorted, then merged in.
  explicit UsedHandles(std::vector<Handle> held) : held_(std::move(held)) {
    const auto ascending_end = std::is_sorted_until(held_.begin(), held_.end());
    std::sort(ascending_end, held_.end());
    std::inplace_merge(held_.begin(), ascending_end, held_.end());
    held_.erase(std::unique(held_.begin(), held_.end()), held_.end());
  }
  bool contains(Handle h) const { return std::binary_search(held_.begin(), held_.end(), h) || taken_.contains(h); }
  // False when `h` was used already.
  bool insert(Handle h) { return !std::binary_search(held_.begin(), held_.end(), h) && taken_.insert(h).second; }
  std::vector<Handle> all() const {
    std::vector<Handle> handles = held_;
    handles.insert(handles.end(), taken_.begin(), taken_.end());
    return handles;
  }

 private:
  std::vector<Handle> held_;  // ascending, each once
  HandleSet taken_;
};

// Every handle the drawing holds, BLOCK and ENDBLK entities and colliding table entries aside.
std::vector<Handle> held_handles(const Document& d, const TableRecordHandles* table_records) {
  std::vector<Handle> used;
  used.reserve(d.objects.size() + d.entities.size() + 64);
  for (const SharedEntity& entity : d.entities) {
    if (!entity || entity->kind() == EntityKind::Block || entity->kind() == EntityKind::EndBlk) continue;
    used.push_back(entity->get_common().handle);
  }
  for (const auto& [handle, object] : d.objects) used.push_back(handle);
  for (const Handle control :
       {d.block_records.control_handle, d.layers.control_handle, d.text_styles.control_handle,
        d.line_types.control_handle, d.views.control_handle, d.coordinate_systems.control_handle,
        d.vports.control_handle, d.app_ids.control_handle, d.dim_styles.control_handle,
        d.vp_entity_headers.control_handle}) {
    used.push_back(control);
  }
  const auto add_entries = [&](const auto& table, const HandleSet* records) {
    for (const auto& [key, entry] : table) {
      if (records == nullptr || !table_records->collides(*records, entry.handle)) used.push_back(entry.handle);
    }
  };
  const TableRecordHandles* t = table_records;
  add_entries(d.block_records, nullptr);
  add_entries(d.layers, t ? &t->layers : nullptr);
  add_entries(d.text_styles, t ? &t->text_styles : nullptr);
  add_entries(d.line_types, t ? &t->line_types : nullptr);
  add_entries(d.views, t ? &t->views : nullptr);
  add_entries(d.coordinate_systems, t ? &t->coordinate_systems : nullptr);
  add_entries(d.vports, t ? &t->vports : nullptr);
  add_entries(d.app_ids, t ? &t->app_ids : nullptr);
  add_entries(d.dim_styles, t ? &t->dim_styles : nullptr);
  add_entries(d.vp_entity_headers, nullptr);
  return used;
}

}  // namespace

void reserve_block_entity_handles(Document& document, std::span<const Handle> object_map_handles,
                                  const TableRecordHandles* table_records) {
  Handle& seed = document.header.handle_seed;
  if (!object_map_handles.empty()) {
    const Handle m = object_map_handles.back();
    const Handle past = m == kMaxHandle ? m : m + 1;
    seed = std::max(seed, past);
  } else if (seed == 0) {
    seed = 1;
  }

  UsedHandles used(held_handles(document, table_records));
  Handle candidate = seed == 0 ? 1 : seed;
  const auto take_free = [&]() {
    for (;;) {
      if (candidate == kMaxHandle) candidate = widest_free_run_start(used.all());
      if (!used.contains(candidate)) break;
      ++candidate;
    }
    used.insert(candidate);
    return candidate++;
  };
  document.block_records.for_each_mut([&](const std::string&, BlockRecord& record) {
    for (Handle* field : {&record.block_entity_handle, &record.end_block_handle}) {
      if (*field != 0 && used.insert(*field)) continue;
      *field = take_free();
    }
  });
  seed = std::max(seed, candidate);
}

void assign_block_entity_handles(BuildState& s) {
  reserve_block_entity_handles(s.document, s.handles, &s.table_record_handles());
}

}  // namespace quillmar
