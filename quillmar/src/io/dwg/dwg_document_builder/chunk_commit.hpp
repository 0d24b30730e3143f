#pragma once
// The merge of decoded chunks into the Document, on the calling thread, chunk after chunk in
// their order: entities, objects and side maps into the Document, parked records into the
// builder's pending collections, record failures into notifications and diagnostics. Nothing a
// worker decoded is dropped.

#include <cstdint>
#include <span>
#include <vector>

#include "document/document.hpp"
#include "document/handle.hpp"
#include "document/notifications.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/chunk_decode_result.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/pending_records.hpp"

namespace quillmar {

// The builder's record counters.
struct RecordCounters {
  std::uint64_t records_read = 0;     // saturating
  std::uint32_t record_failures = 0;  // saturating
};

// A fresh handle from the Document's allocator that is none of `file_handles` (ascending): the
// handles of every record of the file, also of those not committed yet. The handle seed of a
// damaged file can lie below handles of the file; skipping them keeps a made-up handle from
// taking the place of a record's own.
Handle allocate_fresh_handle(Document& document, std::span<const Handle> file_handles);

class ChunkCommitter {
 public:
  ChunkCommitter(Document& document, std::span<const Handle> file_handles, PendingRecords& pending,
                 NotificationCollector& notifications, std::vector<Diagnostic>& diagnostics,
                 RecordCounters& counters)
      : document_(document),
        file_handles_(file_handles),
        pending_(pending),
        notifications_(notifications),
        diagnostics_(diagnostics),
        counters_(counters) {}

  // Merges one chunk's result; later chunks replace earlier values under the same handle.
  // Entities without a handle get a fresh one; `Document.next_handle` and the handle seed end
  // past every committed handle.
  void commit(ChunkDecodeResult result);

 private:
  void commit_entities(std::vector<SharedEntity> entities);
  void commit_pending(PendingRecords pending);
  void commit_diagnostics(std::vector<RecordDiagnostic> diagnostics);

  Document& document_;
  std::span<const Handle> file_handles_;
  PendingRecords& pending_;
  NotificationCollector& notifications_;
  std::vector<Diagnostic>& diagnostics_;
  RecordCounters& counters_;
};

// The Diagnostic of a record failure: stage ObjectRecords, section "AcDb:AcDbObjects", offset
// unit "object-section-byte", the type code as signed 16-bit decimal text.
Diagnostic record_failure_diagnostic(const RecordDiagnostic& failure);

// `handle` + 1, or `handle` itself at the top of the range (where nothing is past it).
inline Handle one_past(Handle handle) { return handle == ~Handle{0} ? handle : handle + 1; }

}  // namespace quillmar
