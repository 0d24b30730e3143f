/*
 * Computes the block-expansion budget of one call and counts ahead how many block entries
 * expanding an entity or a block's content would visit. of_entity decides whether a Dimension or
 * Insert reference expands, then multiplies its block's content count by the MINSERT cell count.
 * of_block counts one per entry plus what each entry expands, with the block's name on the path
 * while inside it. work_ counts visits across one count call, so counting stops at the limit, and
 * counts are memoised per block and depth only when path-free.
 */
#include "expansion_budget.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "conversion_support.hpp"
#include "conversion_tally.hpp"
#include "entities/block_insert.hpp"
#include "entities/dimension.hpp"
#include "walker.hpp"

namespace tolvane {

using quillmar::BlockRecord;
using quillmar::Entity;
using quillmar::EntityKind;

std::uint64_t block_expansion_budget(const quillmar::Document& document) {
  const std::uint64_t entities = document.entities.size();
  // If entities times the per-entity rate would overflow, the budget saturates at UINT64_MAX.
  // Otherwise the fixed minimum applies until the per-entity product is larger.
  if (entities > UINT64_MAX / kBlockExpansionPerEntity) return UINT64_MAX;
  return std::max(kBlockExpansionLimit, kBlockExpansionPerEntity * entities);
}

// The names of the blocks being expanded, as the references store them.
struct BlockExpansionCounter::Path {
  std::vector<std::string_view> names;
  bool holds(std::string_view name) const {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return equals_ascii_ci(n, name); });
  }
};

std::uint64_t BlockExpansionCounter::add(std::uint64_t a, std::uint64_t b) const {
  // Saturating add: with a limit of 100, add(90, 20) gives 100 because 20 > 100 − 90. An a already
  // past the limit leaves no room, so any positive b gives the limit.
  return b > limit_ - std::min(a, limit_) ? limit_ : a + b;
}

std::uint64_t BlockExpansionCounter::count(const Entity& entity, unsigned depth,
                                           const std::vector<std::string>& block_path) {
  // work_ restarts for each call, so every top-level count gets the full number of visits, while
  // memo_ is kept across calls.
  work_ = 0;
  Path path{{block_path.begin(), block_path.end()}};
  return std::min(of_entity(entity, depth, path).entries, limit_);
}

std::uint64_t BlockExpansionCounter::count_content(const BlockRecord& block, std::string_view name, unsigned depth,
                                                   const std::vector<std::string>& block_path) {
  work_ = 0;
  Path path{{block_path.begin(), block_path.end()}};
  return std::min(of_block(block, name, depth, path).entries, limit_);
}

// The same tests, in the same order, as the walker makes before it expands a reference.
BlockExpansionCounter::Count BlockExpansionCounter::of_entity(const Entity& entity, unsigned depth, Path& path) {
  std::string_view name;
  std::uint64_t cells = 1;
  const BlockRecord* block = nullptr;
  if (const auto* dimension = entity.get_if<quillmar::Dimension>()) {
    const quillmar::DimensionBase& base = dimension->base();
    if (!is_usable_normal(base.normal) || !is_finite(base.insertion_point)) return {};
    name = base.block_name;
    block = base.block_record_missing ? nullptr : document_.block_records.get(name);
  } else if (const auto* insert = entity.get_if<quillmar::Insert>()) {
    if (!is_usable_normal(insert->normal)) return {};
    name = insert->block_name;
    block = document_.block_records.get(name);
    // Row and column counts below 2 count as one, so a 3×4 MINSERT multiplies its content by 12.
    // An empty block keeps one cell, since its content counts zero anyway.
    if (block != nullptr && !block->entities.empty()) {
      cells = std::uint64_t{insert->column_count < 2 ? 1u : insert->column_count} *
              (insert->row_count < 2 ? 1u : insert->row_count);
    }
  } else {
    return {};
  }
  if (block == nullptr) return {};
  // A name already on the path, compared ASCII case-insensitively, or the nesting cap refuses the
  // expansion with zero entries. path_free is set false, so no block above memoises a count that
  // depends on this path.
  if (path.holds(name) || depth >= kMaxBlockNesting) return {0, false};

  const Count content = of_block(*block, name, depth, path);
  std::uint64_t entries = 0;
  // An overflow of cells times content saturates at the limit as well.
  if (__builtin_mul_overflow(cells, content.entries, &entries) || entries > limit_) entries = limit_;
  return {entries, content.path_free};
}

BlockExpansionCounter::Count BlockExpansionCounter::of_block(const BlockRecord& block, std::string_view name,
                                                             unsigned depth, Path& path) {
  // The key includes depth because the nesting cap refuses references at different levels, so the
  // same block can count differently deeper down.
  const auto key = std::make_pair(&block, depth);
  if (auto it = memo_.find(key); it != memo_.end()) return {it->second, true};

  path.names.push_back(name);
  Count sum;
  for (const quillmar::Handle handle : block.entities) {
    sum.entries = add(sum.entries, 1);
    // Every entry visited adds at least one to the count: past the limit the count is settled.
    if (++work_ >= limit_) {
      sum = {limit_, false};
      break;
    }
    const Entity* entity = document_.find_entity(handle);
    // Missing handles and the block's own BLOCK and ENDBLK entries still counted one above, but
    // expand nothing.
    if (entity == nullptr || entity->kind() == EntityKind::Block || entity->kind() == EntityKind::EndBlk) continue;
    const Count below = of_entity(*entity, depth + 1, path);
    sum.entries = add(sum.entries, below.entries);
    sum.path_free = sum.path_free && below.path_free;
    if (work_ >= limit_) {
      sum = {limit_, false};
      break;
    }
  }
  path.names.pop_back();
  // A count cut at the limit has path_free false, so only complete, path-independent figures are
  // reused.
  if (sum.path_free) memo_.emplace(key, sum.entries);
  return sum;
}

}  // namespace tolvane
