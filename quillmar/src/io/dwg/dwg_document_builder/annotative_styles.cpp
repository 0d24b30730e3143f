/*
 * Holds two late build steps. build_summary_message sums three failure counters with saturation
 * and formats one line, which add_build_summary posts as an info notification.
 * apply_annotative_flags finds the "AcadAnnotative" application id and reads each record's first
 * extended-data block of that application. It turns that block's last code-70 integer into a
 * per-handle flag, then copies the flags onto text and dimension styles with matching handles.
 * run_annotative_phase picks UTF-16 strings for AC21 and AC24 readers and logs its own duration.
 */
#include "io/dwg/dwg_document_builder/annotative_styles.hpp"

#include <span>

#include "io/dwg/dwg_document_builder/build_phases.hpp"
#include "io/dwg/dwg_document_builder/eed_decoder.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

// The last code-70 value of a well-formed block, or none.
std::optional<bool> last_int16_flag(std::span<const std::uint8_t> block, bool wide_strings) {
  const auto groups = eed_groups(block, wide_strings);
  if (!groups) return std::nullopt;
  std::optional<bool> flag;
  for (const EedGroup& g : *groups) {
    // Either of the two value bytes being non-zero makes the flag true. Later code-70 groups
    // overwrite earlier ones, so values 0 then 1 give true.
    if (g.code == 70) flag = (block[g.start] | block[g.start + 1]) != 0;
  }
  return flag;
}

template <class E>
void set_flags(Table<E>& table, const HandleMap<bool>& flags) {
  // Only styles whose handle got a recorded flag change; every other style keeps its current
  // annotative value.
  table.for_each_mut([&](const std::string&, E& entry) {
    const auto it = flags.find(entry.handle);
    if (it != flags.end()) entry.annotative = it->second;
  });
}

}  // namespace

std::optional<std::string> build_summary_message(std::uint64_t total_handles, std::uint32_t table_records_failed,
                                                 std::uint64_t catalog_failures, std::uint32_t record_failures) {
  // The sum is 64-bit and capped at its maximum rather than wrapping, so three maximal counters
  // report 18446744073709551615.
  std::uint64_t skipped = 0;
  add_saturating(skipped, table_records_failed);
  add_saturating(skipped, catalog_failures);
  add_saturating(skipped, record_failures);
  if (skipped == 0) return std::nullopt;
  // One record can fail both in the catalogue and in decoding, so skipped may exceed the total.
  // For example, 1 handle with 1 catalogue and 1 record failure reports 0 of 1 processed and 2
  // skipped.
  const std::uint64_t processed = skipped > total_handles ? 0 : total_handles - skipped;
  // Catalogue failures appear only in the skipped total, not in the bracketed breakdown.
  return format("DWG build summary: {} of {} handles processed, {} records skipped ({} table, {} entity/object)",
                processed, total_handles, skipped, table_records_failed, record_failures);
}

void apply_annotative_flags(Document& document, bool wide_strings) {
  const AppId* application = document.app_ids.get("AcadAnnotative");
  if (application == nullptr) return;
  const Handle annotative = application->handle;
  HandleMap<bool> flags;
  for (const auto& [handle, blocks] : document.object_extended_data) {
    for (const RawEedBlock& block : blocks) {
      if (block.application_handle != annotative) continue;
      if (const auto flag = last_int16_flag(block.bytes, wide_strings)) flags.insert_or_assign(handle, *flag);
      // A malformed block, or one without a code 70, still ends the search for that record, so a
      // later block of the application cannot decide.
      break;  // later blocks of the application are not read
    }
  }
  if (flags.empty()) return;
  set_flags(document.text_styles, flags);
  set_flags(document.dim_styles, flags);
}

void add_build_summary(BuildState& s) {
  auto message = build_summary_message(s.handles.size(), s.table_records_failed, s.catalog_failures, s.record_failures);
  if (message) s.notifications.info(std::move(*message));
}

void run_annotative_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  const StreamReaderKind kind = s.reader.stream_kind();
  // Wide (UTF-16) strings only for AC21 and AC24 streams; every other reader kind is decoded as
  // narrow.
  apply_annotative_flags(s.document, kind == StreamReaderKind::AC21 || kind == StreamReaderKind::AC24);
  s.perf_line(format("[perf] dwg-build annotative={:.1}ms", elapsed_ms(start)));
}

}  // namespace quillmar
