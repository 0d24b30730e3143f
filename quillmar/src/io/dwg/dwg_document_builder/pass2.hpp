#pragma once
// The parallel decode of every record that is not a table record: batches of chunks decoded on
// the worker pool, each batch committed in chunk order before the next starts, so the Document
// does not depend on the number of threads.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "document/document.hpp"
#include "document/notifications.hpp"
#include "io/dwg/dwg_document_builder/chunk_commit.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_context.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/pending_records.hpp"

namespace quillmar {

// Records decoded per batch and thread: bounds the memory of results not yet committed.
inline constexpr std::size_t kDecodeBatchPerThread = 2048;

struct Pass2Inputs {
  const ObjectSectionReader& reader;
  const NameLookups& names;
  const EntityClassSet& entity_classes;
  const ClassNameMaps& classes;
  // Every catalogued record in catalogue order (ascending handle), table records included.
  std::span<const RecordWorkItem> catalogue;
  // Called with the per-mille progress after each batch; may be empty.
  std::function<void(std::uint32_t)> progress;
};

// Whether the drawing's named dictionaries hold "LIGHTINGUNITS" (any letter case) naming a
// DICTIONARYVAR whose value, white space trimmed, is "2". Records that cannot be opened are
// passed over silently.
bool scan_lighting_units(const ObjectSectionReader& reader, std::span<const RecordWorkItem> work_list);

// Decodes and commits every record of the catalogue outside the table-record codes 48..71 and
// returns the records parked for the post phase. Record failures become Error notifications
// and "record-read-failed" / "record-decode-panicked" diagnostics and are counted.
PendingRecords run_pass2(Document& document, const Pass2Inputs& inputs, NotificationCollector& notifications,
                         std::vector<Diagnostic>& diagnostics, RecordCounters& counters);

// The handles of the catalogue, ascending and without repeats: the handles a fresh handle must
// not take.
std::vector<Handle> catalogue_handles(std::span<const RecordWorkItem> catalogue);

}  // namespace quillmar
