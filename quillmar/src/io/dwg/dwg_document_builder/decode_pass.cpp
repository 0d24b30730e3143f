/*
 * Pass 2 of the build decodes every non-table record in batches on the worker pool and commits the
 * results to the Document on the calling thread. run_decode_pass first filters the work list and
 * fills one DecodeContext that all chunks share. It reserves Document storage, then for each batch
 * calls decode_record_chunks and hands every chunk result to the ChunkCommitter in order. After
 * each batch it reports progress and adds up the decode and commit times.
 */
#include <algorithm>

#include "io/dwg/dwg_document_builder/build_phases.hpp"
#include "io/dwg/dwg_document_builder/chunk_commit.hpp"
#include "io/dwg/dwg_document_builder/lighting_units.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_chunks.hpp"
#include "io/dwg/dwg_document_builder/table_records/parsed_table_record.hpp"
#include "parallel/worker_pool.hpp"
#include "util/format.hpp"

namespace quillmar {

namespace {

// Records decoded per batch and thread: bounds the memory of results not yet committed.
constexpr std::size_t kBatchPerThread = 2048;
// Caps the up-front reservation for objects, while entities and the entity index reserve room for
// all n records.
constexpr std::size_t kMaxObjectReservation = 16384;

}  // namespace

void run_decode_pass(BuildState& s) {
  std::vector<RecordWorkItem> work;
  work.reserve(s.work_items.size());
  for (const RecordWorkItem& item : s.work_items) {
    // Records with a table type code belong to the table pass and are not decoded again here.
    if (!is_table_type_code(item.type_code)) work.push_back(item);
  }
  const std::size_t n = work.size();
  Document& d = s.document;
  const DecodeContext context{s.reader,
                              s.names,
                              s.entity_classes,
                              s.class_names,
                              d.header.model_space_block_handle,
                              d.header.paper_space_block_handle,
                              scan_lighting_units(s.reader, work)};
  d.entities.reserve(d.entities.size() + n);
  d.entity_index.reserve(d.entity_index.size() + n);
  d.objects.reserve(d.objects.size() + std::min(n, kMaxObjectReservation));

  // Built from every work item, table records included.
  const std::vector<Handle> file_handles = catalogue_handles(s.work_items);
  ChunkCommitter committer(d, file_handles,
                           CommitSinks{s.pending, s.notifications, s.diagnostics, s.records_read, s.record_failures});
  // Batches are whole numbers of chunks, so chunk boundaries fall at every 512th item whatever
  // the number of threads, and the commit walks them in order: the Document does not depend on
  // the thread count.
  const std::size_t threads = std::max<std::size_t>(parallel::thread_count(), 1);
  const std::size_t batch_size = threads * kBatchPerThread;
  const PerfInstant start = perf_now();
  double decode_ms = 0.0;
  double commit_ms = 0.0;
  std::uint64_t done = 0;
  for (std::size_t first = 0; first < n; first += batch_size) {
    // The last batch may be shorter: with n of 10000 and batches of 2048, it holds 1808 items.
    const std::span<const RecordWorkItem> batch = std::span(work).subspan(first, std::min(batch_size, n - first));
    const PerfInstant batch_start = perf_now();
    std::vector<ChunkDecodeResult> results = decode_record_chunks(batch, kDecodeChunkSize, context);
    const PerfInstant decoded = perf_now();
    decode_ms += elapsed_ms(batch_start, decoded);
    for (ChunkDecodeResult& result : results) committer.commit(std::move(result));
    commit_ms += elapsed_ms(decoded);
    done += batch.size();
    // Progress runs linearly from 110 to 870: with n of 10000, 2048 records done gives 110 +
    // 1556480 / 10000 = 265 in integer arithmetic. The max with 1 keeps the divisor non-zero.
    s.report(static_cast<std::uint32_t>(std::min<std::uint64_t>(110 + 760 * done / std::max<std::uint64_t>(n, 1), 870)));
  }
  s.perf_line(format("[perf] dwg-build pass2={:.1}ms decode={:.1}ms commit={:.1}ms records={} threads={}",
                     elapsed_ms(start), decode_ms, commit_ms, n, threads));
  s.report(875);
}

}  // namespace quillmar
