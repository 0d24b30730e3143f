#pragma once
// The phases of a build, in the order `DocumentBuilder::build` runs them. Each timed phase
// writes its own PERF line and reports its own progress values.

#include "io/dwg/dwg_document_builder/build_state.hpp"

namespace quillmar {

// Catalog: the work items in handle order; failures reported and counted.
void run_catalog_phase(BuildState& state);

// Pass1: table control objects and table records read on this thread and committed.
void run_table_pass(BuildState& state);

// Pass2: every other work item decoded in parallel batches and committed in order.
void run_decode_pass(BuildState& state);

// Post: records that waited for others finished and appended; names and links that only other
// records give filled in.
void run_post_phase(BuildState& state);

// Ownership: the owning block record of every entity.
void run_ownership_phase(BuildState& state);

// Untimed steps between Ownership and Annotative.
void assign_block_entity_handles(BuildState& state);
void repair_named_object_dictionary(BuildState& state);
void add_build_summary(BuildState& state);

void run_annotative_phase(BuildState& state);
void run_eed_phase(BuildState& state);
void run_acis_order_phase(BuildState& state);
void run_repair_phase(BuildState& state);

}  // namespace quillmar
