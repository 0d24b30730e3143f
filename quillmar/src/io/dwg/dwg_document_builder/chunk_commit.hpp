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
#include "io/dwg/dwg_document_builder/record_catalogue.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/chunk_decode_result.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/pending_records.hpp"

namespace quillmar {

// The handles of every catalogued record, ascending and without repeats: the handles a fresh
// handle must not take.
std::vector<Handle> catalogue_handles(std::span<const RecordWorkItem> catalogue);

// A fresh handle from the Document's allocator that is none of `file_handles` (ascending): the
// handles of every record of the file, also of those not committed yet. The handle seed of a
// damaged file can lie below handles of the file; skipping them keeps a made-up handle from
// taking the place of a record's own.
Handle allocate_fresh_handle(Document& document, std::span<const Handle> file_handles);

// Where the commit leaves what it does not put into the Document.
struct CommitSinks {
  PendingRecords& pending;
  NotificationCollector& notifications;
  std::vector<Diagnostic>& diagnostics;
  std::uint64_t& records_read;     // entities and objects committed (saturating)
  std::uint32_t& record_failures;  // record diagnostics (saturating)
};

class ChunkCommitter {
 public:
  ChunkCommitter(Document& document, std::span<const Handle> file_handles, CommitSinks sinks)
      : document_(document), file_handles_(file_handles), sinks_(sinks) {}

  // Merges one chunk's result; later chunks replace earlier values under the same handle.
  // Entities without a handle get a fresh one; `Document.next_handle` and the handle seed end
  // past every committed handle. Each record diagnostic becomes an error notification and a
  // diagnostic.
  void commit(ChunkDecodeResult result);

 private:
  void commit_entities(std::vector<SharedEntity> entities);
  void commit_pending(PendingRecords pending);
  void commit_diagnostics(const std::vector<RecordDiagnostic>& diagnostics);

  Document& document_;
  std::span<const Handle> file_handles_;
  CommitSinks sinks_;
};

// `handle` + 1, or `handle` itself at the top of the range (where nothing is past it).
inline Handle one_past(Handle handle) { return handle == ~Handle{0} ? handle : handle + 1; }

}  // namespace quillmar
