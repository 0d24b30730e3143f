#include <algorithm>

#include "io/dwg/dwg_document_builder/build_phases.hpp"
#include "io/dwg/dwg_document_builder/table_records/parsed_table_record.hpp"
#include "parallel/worker_pool.hpp"
#include "util/format.hpp"

namespace quillmar {

void run_decode_pass(BuildState& s) {
  std::vector<RecordWorkItem> work;
  work.reserve(s.work_items.size());
  for (const RecordWorkItem& item : s.work_items) {
    if (!is_table_type_code(item.type_code)) work.push_back(item);
  }
  const PerfInstant start = perf_now();
  const double decode_ms = 0.0;
  const double commit_ms = 0.0;
  // The record decoding plugs in here: batches of max(threads, 1) x 2048 items, each cut into
  // chunks of 512 decoded on the worker pool and committed in chunk order, with progress
  // 110 + 760 x done / total (at most 870) after each batch.
  const std::size_t threads = std::max<std::size_t>(parallel::thread_count(), 1);
  s.perf_line(format("[perf] dwg-build pass2={:.1}ms decode={:.1}ms commit={:.1}ms records={} threads={}",
                     elapsed_ms(start), decode_ms, commit_ms, work.size(), threads));
  s.report(875);
}

}  // namespace quillmar
