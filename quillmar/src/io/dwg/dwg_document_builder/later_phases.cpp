// The phases after the decoding. Each keeps its place, its progress value and its PERF line;
// the steps that have no work to do yet return at once.

#include "io/dwg/dwg_document_builder/build_phases.hpp"
#include "util/format.hpp"

namespace quillmar {

void run_post_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  s.perf_line(format("[perf] dwg-build post={:.1}ms", elapsed_ms(start)));
  s.report(925);
}

void run_ownership_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  s.perf_line(format("[perf] dwg-build ownership={:.1}ms entities={} blocks={}", elapsed_ms(start),
                     s.document.entities.size(), s.document.block_records.size()));
}

void assign_block_entity_handles(BuildState&) {}
void repair_named_object_dictionary(BuildState&) {}
void add_build_summary(BuildState&) {}

void run_annotative_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  s.perf_line(format("[perf] dwg-build annotative={:.1}ms", elapsed_ms(start)));
}

void run_eed_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  s.perf_line(format("[perf] dwg-build eed={:.1}ms", elapsed_ms(start)));
}

void run_acis_order_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  s.perf_line(format("[perf] dwg-build acis-order={:.1}ms", elapsed_ms(start)));
}

void run_repair_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  s.perf_line(format("[perf] dwg-build repair={:.1}ms", elapsed_ms(start)));
}

}  // namespace quillmar
