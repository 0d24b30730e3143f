/*
 * Runs the DWG build. prepare resets the viewport entity headers, collects and sorts every handle
 * from the reader's offsets, and builds the class maps. build then calls the phases in a fixed
 * order on one BuildState and folds its counts into a BuildOutcome.
 */
#include "io/dwg/dwg_document_builder/document_builder.hpp"

#include <algorithm>

#include "io/dwg/dwg_document_builder/build_phases.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

// What the build resets and prepares before its first phase.
void prepare(BuildState& s) {
  Document& d = s.document;
  // The viewport entity headers come from the file alone.
  d.vp_entity_headers.control_handle = d.header.vp_entity_header_control_handle;
  d.vp_entity_headers.clear();
  d.vp_entity_header_control_entries.clear();

  s.handles.reserve(s.reader.object_offsets().size());
  for (const auto& [handle, offset] : s.reader.object_offsets()) s.handles.push_back(handle);
  // Sorted so the handle list is ascending whatever order object_offsets yields.
  std::sort(s.handles.begin(), s.handles.end());
  s.report(55);

  // Built from the classes already read into the Document, before any phase types a record.
  s.class_types = build_class_type_map(d.classes);
  s.entity_classes = build_entity_class_set(d.classes);
  s.class_names = build_class_name_maps(d.classes);
}

}  // namespace

// Rvalue-qualified, so a builder can run only one build, which moves its notifications out.
BuildOutcome DocumentBuilder::build(Document& document) && {
  BuildState s(*this, document);
  prepare(s);

  run_catalog_phase(s);
  run_table_pass(s);
  run_decode_pass(s);
  run_post_phase(s);
  run_ownership_phase(s);
  const PerfInstant tail_start = perf_now();
  assign_block_entity_handles(s);
  repair_named_object_dictionary(s);
  add_build_summary(s);
  run_annotative_phase(s);
  run_eed_phase(s);
  run_acis_order_phase(s);
  run_repair_phase(s);
  s.perf_line(format("[perf] dwg-build tail={:.1}ms total={:.1}ms", elapsed_ms(tail_start),
                     elapsed_ms(s.build_start)));

  BuildOutcome outcome;
  outcome.notifications = std::move(notifications);
  outcome.diagnostics = std::move(s.diagnostics);
  outcome.records_read = s.records_read;
  // The three failure counts are summed with saturation.
  add_saturating(outcome.records_failed, s.catalog_failures);
  add_saturating(outcome.records_failed, s.table_records_failed);
  add_saturating(outcome.records_failed, s.record_failures);
  return outcome;
}

}  // namespace quillmar
