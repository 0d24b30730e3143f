/*
 * Binds one build's state to its builder and document, and makes the diagnostic of each failed
 * record. The table-record handles are collected on the first call only and cached for every later
 * caller. record_failure both raises an error notification and keeps a diagnostic that
 * object_record_diagnostic fills in.
 */
#include "io/dwg/dwg_document_builder/build_state.hpp"

namespace quillmar {

BuildState::BuildState(DocumentBuilder& builder, Document& document)
    : reader(builder.reader),
      document(document),
      notifications(builder.notifications),
      progress(builder.progress),
      perf_on(perf_enabled()),
      build_start(perf_now()) {}

const TableRecordHandles& BuildState::table_record_handles() {
  // The result is cached in table_records and reads the first pass's names and records, so a call
  // before that pass would cache what they hold at that time.
  if (!table_records) table_records = collect_table_record_handles(work_items, names, pass1_records);
  return *table_records;
}

void BuildState::perf_line(const std::string& line) const {
  if (perf_on) write_perf_line(line);
}

void BuildState::record_failure(std::string code, const std::string& message, Handle handle,
                                std::optional<std::int64_t> offset, std::optional<RecordTypeCode> type_code) {
  notifications.error(message);
  push_diagnostic(diagnostics, object_record_diagnostic(std::move(code), message, handle, offset, type_code));
}

Diagnostic object_record_diagnostic(std::string code, const std::string& message, Handle handle,
                                    std::optional<std::int64_t> offset, std::optional<RecordTypeCode> type_code) {
  Diagnostic d = Diagnostic::make(std::move(code), ReadStage::ObjectRecords, message);
  d.handle = handle;
  // A negative offset leaves the field unset instead of wrapping in the cast to unsigned.
  if (offset && *offset >= 0) d.offset = static_cast<std::uint64_t>(*offset);
  d.section = kObjectsSectionName;
  d.offset_unit = kObjectSectionOffsetUnit;
  if (type_code) d.type_code = type_code_text(*type_code);
  return d;
}

std::string type_code_text(RecordTypeCode code) { return std::to_string(static_cast<std::int16_t>(code)); }

}  // namespace quillmar
