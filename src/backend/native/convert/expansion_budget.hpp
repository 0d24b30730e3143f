#pragma once
// The block-expansion budget of one conversion call, and the number of block entries the walk
// of each model-space entity visits, counted ahead of the walk. With these counts every part of
// a parallel conversion knows how much of the budget the entities before it have spent, so the
// result is the same whether one thread walks model space or many do.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document.hpp"

namespace tolvane {

// The larger of kBlockExpansionLimit and kBlockExpansionPerEntity times the entities of the
// drawing.
std::uint64_t block_expansion_budget(const quillmar::Document& document);

// Counts what walk_entity would add to the tally's expanded entries for one model-space
// entity, with an unlimited budget: every entry of every block a reference expands (once per
// MINSERT cell), the same references expanded and refused for the same reasons (missing block,
// unusable normal, recursion, depth). Counts are capped at `limit`: beyond it every later
// expansion fails anyway, so the exact figure does not matter, and counting stops there.
class BlockExpansionCounter {
 public:
  BlockExpansionCounter(const quillmar::Document& document, std::uint64_t limit)
      : document_(document), limit_(limit) {}

  // For an entity at `depth` inside the blocks of `block_path` (the top level by default).
  std::uint64_t count(const quillmar::Entity& entity, unsigned depth = 0,
                      const std::vector<std::string>& block_path = {});
  // For one walk of a block's entries, the block expanded by a reference named `name` at `depth`.
  std::uint64_t count_content(const quillmar::BlockRecord& block, std::string_view name, unsigned depth,
                              const std::vector<std::string>& block_path);

 private:
  struct Count {
    std::uint64_t entries = 0;
    // No recursion or depth test refused a reference below: the count does not depend on the
    // blocks being expanded above, and can be kept for the next reference to the same block.
    bool path_free = true;
  };
  struct Path;

  Count of_entity(const quillmar::Entity& entity, unsigned depth, Path& path);
  Count of_block(const quillmar::BlockRecord& block, std::string_view name, unsigned depth, Path& path);
  std::uint64_t add(std::uint64_t a, std::uint64_t b) const;

  const quillmar::Document& document_;
  const std::uint64_t limit_;
  std::uint64_t work_ = 0;  // entries visited for the current count; at the limit it stops
  std::map<std::pair<const quillmar::BlockRecord*, unsigned>, std::uint64_t> memo_;
};

}  // namespace tolvane
