#include "conversion_plan.hpp"

#include <algorithm>

#include "util/format.hpp"

namespace tolvane {
namespace {

using quillmar::Entity;
using quillmar::EntityKind;

bool is_block_or_end(const Entity* entity) {
  return entity != nullptr && (entity->kind() == EntityKind::Block || entity->kind() == EntityKind::EndBlk);
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

}  // namespace

ConversionPlan::ConversionPlan(const quillmar::Document& document, const quillmar::BlockRecord& model_space,
                               std::uint64_t expansion_limit, std::uint64_t part_weight)
    : document_(document),
      limit_(expansion_limit),
      part_weight_(std::max<std::uint64_t>(part_weight, 1)),
      counter_(document, expansion_limit),
      top_(model_space_context()) {
  // One item for each entry at least (a shared-out expansion adds more).
  items_.reserve(model_space.entities.size());
  std::uint64_t position = 0;
  for (const quillmar::Handle handle : model_space.entities) {
    const Entity* entity = document.find_entity(handle);
    if (is_block_or_end(entity)) continue;
    ++model_space_entities_;
    if (entity == nullptr) {
      push({.kind = WorkItem::Kind::Unresolved, .handle = handle, .context = &top_, .expanded_before = spent_});
      continue;
    }
    plan_entity(*entity, position++, top_, 0);
  }
  if (!items_.empty() && (parts_.empty() || parts_.back().second != items_.size())) {
    parts_.emplace_back(parts_.empty() ? 0 : parts_.back().second, items_.size());
  }
}

void ConversionPlan::push(WorkItem item) {
  items_.push_back(item);
  part_load_ = saturating_add(part_load_, item.weight);
  if (part_load_ >= part_weight_) {
    parts_.emplace_back(parts_.empty() ? 0 : parts_.back().second, items_.size());
    part_load_ = 0;
  }
}

void ConversionPlan::spend(std::uint64_t entries) { spent_ = std::min(limit_, saturating_add(spent_, entries)); }

void ConversionPlan::plan_entity(const Entity& entity, std::uint64_t position, const InsertContext& context,
                                 unsigned depth) {
  // Once the budget is spent every expansion fails at once: nothing more to count or share out.
  const std::uint64_t below = spent_ < limit_ ? counter_.count(entity, depth, context.block_path) : 0;
  if (below >= part_weight_ && spent_ < limit_ && is_block_reference(entity)) {
    // Opening books nothing when the reference expands; one that does not expand is walked
    // whole below, where its failure is booked in walk order.
    ConversionTally scratch;
    std::optional<BlockExpansion> expansion =
        open_expansion(document_, entity, feature_id(context, entity.get_common().handle, position), position,
                       scratch, context, depth);
    if (expansion) return plan_expansion(std::move(*expansion), context, depth);
  }
  push({.kind = WorkItem::Kind::Entity,
        .entity = &entity,
        .position = position,
        .context = &context,
        .depth = depth,
        .expanded_before = spent_,
        .weight = saturating_add(below, 1)});
  spend(below);
}

void ConversionPlan::plan_expansion(BlockExpansion opened, const InsertContext& context, unsigned depth) {
  BlockExpansion& expansion = expansions_.emplace_back(std::move(opened));
  const quillmar::BlockRecord& block = *expansion.block;
  const std::string& name = expansion.child.block_path.back();
  const std::uint64_t per_cell = counter_.count_content(block, name, depth, context.block_path);
  const std::uint64_t cells = expansion.cell_count();
  auto cells_item = [&](std::uint64_t begin, std::uint64_t end) {
    return WorkItem{.kind = WorkItem::Kind::Cells,
                    .context = &context,
                    .depth = depth,
                    .expansion = &expansion,
                    .begin = begin,
                    .end = end,
                    .expanded_before = spent_,
                    .weight = std::max<std::uint64_t>(1, per_cell) * (end - begin)};
  };

  for (std::uint64_t cell = 0; cell < cells;) {
    if (spent_ >= limit_) {
      // This cell's budget test fails and ends the reference: no later cell, no attribute point.
      return push(cells_item(cell, cell + 1));  // NOLINT: its weight hardly matters
    }
    if (per_cell < part_weight_) {
      // Whole cells, as many as make a part, and never past the cell whose test will fail.
      std::uint64_t run = std::max<std::uint64_t>(1, part_weight_ / std::max<std::uint64_t>(per_cell, 1));
      if (per_cell > 0) run = std::min(run, (limit_ - spent_ + per_cell - 1) / per_cell);
      run = std::min(run, cells - cell);
      push(cells_item(cell, cell + run));
      spend(per_cell * run);
      cell += run;
      continue;
    }
    // One cell outweighs a part: its entries in runs, large references among them shared out
    // in turn. Its budget test passes (the budget is not spent), which books nothing.
    BlockExpansion& in_cell = expansions_.emplace_back(expansion);
    enter_cell(in_cell, cell, context);
    const InsertContext& cell_context = in_cell.child;
    std::uint64_t run_begin = 0, run_weight = 0, run_spent = spent_;
    auto flush = [&](std::uint64_t end) {
      if (end > run_begin) {
        push({.kind = WorkItem::Kind::Entries,
              .context = &context,
              .depth = depth,
              .expansion = &in_cell,
              .cell = cell,
              .begin = run_begin,
              .end = end,
              .expanded_before = run_spent,
              .weight = std::max<std::uint64_t>(run_weight, 1)});
      }
      run_weight = 0;
    };
    const std::uint64_t entries = block.entities.size();
    for (std::uint64_t i = 0; i < entries; ++i) {
      const Entity* entity = document_.find_entity(block.entities[i]);
      const bool walked = entity != nullptr && !is_block_or_end(entity) &&
                          !(entity->kind() == EntityKind::AttDef && expansion.attdefs_are_templates);
      const std::uint64_t below =
          walked && spent_ < limit_ ? counter_.count(*entity, depth + 1, cell_context.block_path) : 0;
      if (walked && below >= part_weight_ && is_block_reference(*entity)) {
        // Its own entry is counted first, as the walk counts it before walking it.
        flush(i);
        spend(1);
        plan_entity(*entity, i, cell_context, depth + 1);
        run_begin = i + 1;
        run_spent = spent_;
        continue;
      }
      run_weight = saturating_add(run_weight, saturating_add(below, 1));
      spend(saturating_add(below, 1));
      if (run_weight >= part_weight_) {
        flush(i + 1);
        run_begin = i + 1;
        run_spent = spent_;
      }
    }
    flush(entries);
    ++cell;
  }
  push({.kind = WorkItem::Kind::Close,
        .context = &context,
        .depth = depth,
        .expansion = &expansion,
        .expanded_before = spent_});
}

void walk_item(const quillmar::Document& document, const WorkItem& item, const ConvertOptions& options,
               ConversionTally& tally, FeatureSink& sink) {
  // Every item starts where the walk before it left the budget.
  tally.expanded_entities = item.expanded_before;
  switch (item.kind) {
    case WorkItem::Kind::Entity:
      walk_entity(document, *item.entity, item.position, options, tally, sink, *item.context, item.depth);
      break;
    case WorkItem::Kind::Unresolved:
      tally.failed.record("UNRESOLVED", "entity handle does not resolve to an entity", quillmar::format_hex(item.handle));
      break;
    case WorkItem::Kind::Cells: {
      BlockExpansion expansion = *item.expansion;  // the cells' contexts are this walk's own
      walk_cells(document, expansion, item.begin, item.end, options, tally, sink, *item.context, item.depth);
      break;
    }
    case WorkItem::Kind::Entries:
      walk_block_entries(document, *item.expansion, item.begin, item.end, options, tally, sink, item.depth);
      break;
    case WorkItem::Kind::Close:
      close_expansion(document, *item.expansion, tally, sink, *item.context);
      break;
  }
}

}  // namespace tolvane
