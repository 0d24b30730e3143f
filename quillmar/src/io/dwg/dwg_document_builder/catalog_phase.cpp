/*
 * Turns the catalog of the file's records into the build's work list, and logs one record failure
 * for each record that could not be catalogued. `catalog_records` yields, per record, either a
 * work item or a failure. Work items are copied into `s.work_items` in catalog order, and failures
 * raise `s.catalog_failures`. Progress is reported and a timing line is written once the loop
 * ends.
 */
#include <variant>

#include "io/dwg/dwg_document_builder/build_phases.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

// Builds the failure text; `TypeUnreadable` breaks out of the switch to the shared fallback
// message below.
std::string catalog_failure_message(const CatalogFailed& f) {
  switch (f.failure) {
    case CatalogFailure::MissingOffset: return format("No source offset for handle {:#X}", f.handle);
    case CatalogFailure::NegativeOffset: return format("Negative source offset {} for handle {:#X}", f.offset, f.handle);
    case CatalogFailure::TypeUnreadable: break;
  }
  return format("Could not read record type at handle {:#X}", f.handle);
}

}  // namespace

void run_catalog_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  std::vector<CatalogEntry> entries = catalog_records(s.handles, s.reader, s.class_types);
  s.work_items.reserve(entries.size());
  for (const CatalogEntry& entry : entries) {
    if (const auto* item = std::get_if<RecordWorkItem>(&entry)) {
      s.work_items.push_back(*item);
      continue;
    }
    const auto& failed = std::get<CatalogFailed>(entry);
    add_saturating(s.catalog_failures, 1);
    // Only an unreadable type passes on the offset with its failure; for a missing or negative
    // offset, no offset is recorded.
    const std::optional<std::int64_t> offset =
        failed.failure == CatalogFailure::TypeUnreadable ? std::optional(failed.offset) : std::nullopt;
    s.record_failure("record-catalog-failed", catalog_failure_message(failed), failed.handle, offset, std::nullopt);
  }
  s.report(75);
  s.perf_line(format("[perf] dwg-build catalog={:.1}ms records={}", elapsed_ms(start), s.work_items.size()));
  s.report(110);
}

}  // namespace quillmar
