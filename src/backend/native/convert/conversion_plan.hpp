#pragma once
// How model space is shared out among the threads of a conversion. The walk of model space is
// cut into work items in walk order: model-space entries, and, for a block reference whose
// expansion alone outweighs a part, runs of its cells, runs of the entries of one cell (down
// through nested references as far as needed) and its closing attribute point. Each item knows
// how much of the block-expansion budget the walk has spent before it, so consecutive items
// make a part that any thread can walk, and the parts joined in order give exactly the result
// of one walk from start to end.

#include <cstdint>
#include <deque>
#include <vector>

#include "conversion_tally.hpp"
#include "converter_records.hpp"
#include "document/document.hpp"
#include "expansion_budget.hpp"
#include "features.hpp"
#include "walker.hpp"

namespace tolvane {

struct WorkItem {
  enum class Kind : std::uint8_t {
    Entity,      // walk_entity of a model-space entity, or of an entity in a cell
    Unresolved,  // a model-space handle that names no entity
    Cells,       // cells [begin, end) of an expansion, each after its budget test
    Entries,     // entries [begin, end) of the block in one cell of an expansion
    Close,       // the expansion's attribute point
  };
  Kind kind = Kind::Entity;
  const quillmar::Entity* entity = nullptr;
  quillmar::Handle handle = 0;
  std::uint64_t position = 0;
  const InsertContext* context = nullptr;  // where the entity or the reference sits
  unsigned depth = 0;                      // the depth of the entity or the reference
  const BlockExpansion* expansion = nullptr;
  std::uint64_t cell = 0;
  std::uint64_t begin = 0, end = 0;
  std::uint64_t expanded_before = 0;  // the budget spent before the item, at most the limit
  std::uint64_t weight = 1;           // entries walked and expanded, roughly its cost
};

class ConversionPlan {
 public:
  // `part_weight`: about how many entities and expanded entries a part walks.
  ConversionPlan(const quillmar::Document& document, const quillmar::BlockRecord& model_space,
                 std::uint64_t expansion_limit, std::uint64_t part_weight);
  ConversionPlan(const ConversionPlan&) = delete;
  ConversionPlan& operator=(const ConversionPlan&) = delete;

  const std::vector<WorkItem>& items() const { return items_; }
  // Each part is a run [first, last) of items.
  const std::vector<std::pair<std::size_t, std::size_t>>& parts() const { return parts_; }
  std::uint64_t model_space_entities() const { return model_space_entities_; }
  std::uint64_t expansion_limit() const { return limit_; }

 private:
  void plan_entity(const quillmar::Entity& entity, std::uint64_t position, const InsertContext& context,
                   unsigned depth);
  void plan_expansion(BlockExpansion expansion, const InsertContext& context, unsigned depth);
  void push(WorkItem item);
  void spend(std::uint64_t entries);

  const quillmar::Document& document_;
  const std::uint64_t limit_;
  const std::uint64_t part_weight_;
  BlockExpansionCounter counter_;
  std::uint64_t spent_ = 0;  // the budget spent so far, at most the limit
  std::uint64_t part_load_ = 0;
  std::vector<WorkItem> items_;
  std::vector<std::pair<std::size_t, std::size_t>> parts_;
  std::uint64_t model_space_entities_ = 0;
  const InsertContext top_;
  std::deque<BlockExpansion> expansions_;  // stable addresses for the items
  std::deque<InsertContext> contexts_;
};

// Walks one item into the part's tally and sink.
void walk_item(const quillmar::Document& document, const WorkItem& item, const ConvertOptions& options,
               ConversionTally& tally, FeatureSink& sink);

}  // namespace tolvane
