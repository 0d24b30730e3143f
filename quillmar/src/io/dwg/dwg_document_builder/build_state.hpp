#pragma once
// What one build keeps between its phases. The phases are free functions over this state;
// it lives for one `DocumentBuilder::build` and is touched on the calling thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/document.hpp"
#include "io/dwg/dwg_document_builder/class_type_map.hpp"
#include "io/dwg/dwg_document_builder/document_builder.hpp"
#include "io/dwg/dwg_document_builder/ownership.hpp"
#include "io/dwg/dwg_document_builder/record_catalogue.hpp"
#include "io/dwg/dwg_document_builder/table_commit.hpp"
#include "io/dwg/dwg_document_builder/table_record_handles.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/pending_records.hpp"
#include "util/perf_timer.hpp"

namespace quillmar {

// The section and offset unit every record diagnostic names.
inline constexpr const char* kObjectsSectionName = "AcDb:AcDbObjects";
inline constexpr const char* kObjectSectionOffsetUnit = "object-section-byte";

struct BuildState {
  BuildState(DocumentBuilder& builder, Document& document);

  const ObjectSectionReader& reader;
  Document& document;
  NotificationCollector& notifications;
  const ProgressCallback& progress;

  const bool perf_on;
  const PerfInstant build_start;

  // The object-map handles, ascending.
  std::vector<Handle> handles;
  ClassTypeMap class_types;
  EntityClassSet entity_classes;
  ClassNameMaps class_names;

  // The catalogue's work items in handle order: the first pass takes the table records, the
  // decoding everything else.
  std::vector<RecordWorkItem> work_items;

  // Made by the first pass, read-only afterwards.
  NameLookups names;
  OwnerLinks owner_links;
  Pass1RecordHandles pass1_records;

  // Made by the ownership phase for R13 to R2000 files (their blocks list entities in file
  // order): the stream offset of every catalogued record.
  std::optional<HandlePositions> record_offsets;
  // Made on first use, by the block-entity handles; the repair phase uses them again.
  std::optional<TableRecordHandles> table_records;

  // Records the decoding parked for the post phase: polylines waiting for their vertices,
  // attributes and SEQEND handles waiting for their owner.
  PendingRecords pending;

  std::vector<Diagnostic> diagnostics;
  std::uint64_t catalog_failures = 0;      // saturating
  std::uint32_t table_records_failed = 0;  // saturating
  std::uint32_t record_failures = 0;       // saturating
  std::uint64_t records_read = 0;          // saturating

  void report(std::uint32_t per_mille) const { report_progress(progress, per_mille); }
  // The catalogued handles and the handles of each table's first-pass records.
  const TableRecordHandles& table_record_handles();
  // Writes the line when PERF is on.
  void perf_line(const std::string& line) const;

  // One failed record: an error notification and a diagnostic (stage ObjectRecords, the
  // objects section, its offset unit) carrying what is known of the record. The caller
  // counts it.
  void record_failure(std::string code, const std::string& message, Handle handle,
                      std::optional<std::int64_t> offset, std::optional<RecordTypeCode> type_code);
};

// The diagnostic of one failed record: stage ObjectRecords, the objects section and its offset
// unit, with what is known of the record (a negative offset is left out).
Diagnostic object_record_diagnostic(std::string code, const std::string& message, Handle handle,
                                    std::optional<std::int64_t> offset, std::optional<RecordTypeCode> type_code);

// Adds without wrapping past the type's largest value.
template <class T>
void add_saturating(T& counter, std::uint64_t amount) {
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(static_cast<T>(~T{0}));
  const std::uint64_t now = counter;
  counter = static_cast<T>(amount > kMax - now ? kMax : now + amount);
}

// The type code as a signed 16-bit decimal: 0xFFFF is "-1".
std::string type_code_text(RecordTypeCode code);

}  // namespace quillmar
