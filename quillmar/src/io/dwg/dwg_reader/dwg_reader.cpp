/*
 * Reads a whole DWG file into a Document in a fixed order: container, classes, header, object map,
 * objects, ACIS data, preview and summary info, then fixups for R13-R2000. Only a failure to open
 * the container ends a strict read. In failsafe mode the same failure yields a default document
 * instead. After the container opens, a section that cannot be extracted or decoded is recorded
 * through ReadRun as a notification plus a diagnostic, and reading continues. ReadRun carries the
 * diagnostics, progress reporting and perf timing for one call. The reader's notifications are
 * moved into the Document at the end.
 */
#include "io/dwg/dwg_reader/dwg_reader.hpp"

#include <span>
#include <string>
#include <utility>

#include "io/dwg/dwg_document_builder/document_builder.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_reader/acds_attachment.hpp"
#include "io/dwg/dwg_reader/container.hpp"
#include "io/dwg/dwg_reader/extended_data_fixups.hpp"
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/dwg_stream_readers/header_reader.hpp"
#include "io/dwg/file_header.hpp"
#include "io/dwg/preview.hpp"
#include "io/dwg/section_data.hpp"
#include "io/dwg/summary_info.hpp"
#include "io/dxf/code_page.hpp"
#include "util/format.hpp"
#include "util/perf_timer.hpp"

namespace quillmar {
namespace {

// Names passed to read_section_data; each must match a container section or locator name exactly.
constexpr const char* kClassesSection = "AcDb:Classes";
constexpr const char* kHeaderSection = "AcDb:Header";
constexpr const char* kHandlesSection = "AcDb:Handles";
constexpr const char* kObjectsSection = "AcDb:AcDbObjects";
constexpr const char* kSummaryInfoSection = "AcDb:SummaryInfo";
constexpr const char* kAcDsSection = "AcDb:AcDsPrototype_1b";

// The state of one read beside the reader itself.
struct ReadRun {
  DwgReader& reader;
  // Captured once when the run starts, so every perf line of one read follows the same setting.
  const bool perf_on = perf_enabled();
  const PerfInstant total_start = perf_now();
  std::vector<Diagnostic> diagnostics{};

  void report(std::uint32_t per_mille) const { report_progress(reader.progress, per_mille); }
  void perf_line(const std::string& line) const {
    if (perf_on) write_perf_line(line);
  }
  // Sends both the notification and the diagnostic; the code string tells extraction failures
  // apart from decoding failures.
  void section_failure(std::string code, ReadStage stage, const char* section, const std::string& message) {
    record_section_failure(reader.notifications, diagnostics, std::move(code), stage, std::string(section), message);
  }
};

// Offsets of the R13-R2000 object map count from the file's objects region; the builder wants
// them from the start of the objects section. An offset that would wrap becomes -1, which the
// catalogue reports as negative.
void rebase_object_map(ObjectMap& map, std::int64_t base) {
  // A base of 0, as for a container without an objects region, leaves the offsets unchanged.
  if (base == 0) return;
  for (auto& [handle, offset] : map) {
    std::int64_t rebased = 0;
    // For example, offset 0x3100 with base 0x3000 becomes 0x100. The builtin reports overflow
    // instead of wrapping.
    offset = __builtin_sub_overflow(offset, base, &rebased) ? -1 : rebased;
  }
}

// The failsafe answer to a container that cannot be opened: a new default drawing.
DwgReadOutput container_fallback(ReadRun& run, const DwgError& error) {
  record_section_failure(run.reader.notifications, run.diagnostics, "file-header-read-failed", ReadStage::FileHeader,
                         std::nullopt,
                         format("Failsafe: file header read failed, returning partial document: {}", error.chain()));
  // A default Document with a summary of zero counts and `objects_decoded` false. Its last flag is
  // false here but true after a completed read.
  DwgReadOutput out{Document(), {}};
  out.document.notifications.merge(std::move(run.reader.notifications));
  // Resets the reader's collector after the move so it holds no stale entries.
  run.reader.notifications = NotificationCollector();
  out.summary = ReadSummary::make(out.document, 0, 0, 0, 0, false, true, false, std::move(run.diagnostics));
  return out;
}

}  // namespace

DwgResult<DwgReadOutput> DwgReader::read() && {
  ReadRun run{*this};
  run.report(0);
  const PerfInstant header_start = perf_now();
  // Container reads start at byte 0 whatever a previous use left in `position`.
  position = 0;

  // ---- Container ----
  auto opened = open_container(*this);
  if (!opened) {
    if (!failsafe) return fail(std::move(opened.error()));
    // The fallback is returned as a success, so a failsafe read never returns an error.
    return container_fallback(run, opened.error());
  }
  const FileHeader& container = *opened;
  run.perf_line(format("[perf] dwg-read header={:.1}ms sections={} pages={}", elapsed_ms(header_start),
                       container.sections.size(), container.page_map.size()));

  // An opened container has its six tag bytes.
  const std::uint8_t tag_code = data.size() >= 6 ? parse_version_tag(std::span(data).first(6)) : 255;
  const auto version = static_cast<DwgVersion>(tag_code == 255 ? 0 : tag_code);
  run.report(20);
  DwgReadOutput out{Document(), {}};
  Document& document = out.document;
  document.version = version;
  document.source_version = static_cast<std::uint8_t>(version);
  document.reader_flag = container.maintenance_version;
  // The same encoding decodes the classes, the header and the objects.
  const TextEncoding encoding = encoding_for_dwg_code_page(container.code_page);

  // ---- Classes ----
  if (auto bytes = read_section_data(*this, kClassesSection, container); !bytes) {
    run.section_failure("classes-extract-failed", ReadStage::Classes, kClassesSection,
                        format("Failed to extract classes section: {}", bytes.error().chain()));
  } else if (auto classes = read_classes_section(*bytes, version, container.maintenance_version, encoding); !classes) {
    run.section_failure("classes-decode-failed", ReadStage::Classes, kClassesSection,
                        format("Failed to read classes: {}", classes.error().chain()));
  } else {
    document.classes = std::move(*classes);
  }
  run.report(30);

  // ---- Header ----
  if (auto bytes = read_section_data(*this, kHeaderSection, container); !bytes) {
    run.section_failure("header-extract-failed", ReadStage::Header, kHeaderSection,
                        format("Failed to extract header section: {}", bytes.error().chain()));
  } else if (auto header = read_header_section(*bytes, version, container.maintenance_version, encoding); !header) {
    run.section_failure("header-decode-failed", ReadStage::Header, kHeaderSection,
                        format("Failed to read header: {}", header.error().chain()));
  } else {
    document.header = std::move(*header);
  }
  // Set after both branches, so a header that failed to read still gets the container's code page.
  document.header.dwgcodepage = std::string(dwg_code_page_name(container.code_page));
  run.report(40);

  // ---- Object map ----
  std::uint64_t sections_extracted = 0;
  ObjectMap object_map;
  if (auto bytes = read_section_data(*this, kHandlesSection, container); !bytes) {
    run.section_failure("handles-extract-failed", ReadStage::Handles, kHandlesSection,
                        format("Failed to extract handles section: {}", bytes.error().chain()));
  } else {
    ++sections_extracted;
    object_map = read_object_map(*bytes);
    // Must follow read_object_map and precede the builder, which takes the offsets relative to the
    // objects section.
    rebase_object_map(object_map, container.ac15_objects_offset);
  }
  const std::uint64_t handle_count = object_map.size();
  run.report(50);
  const PerfInstant objects_start = perf_now();

  // ---- Objects ----
  std::uint64_t records_read = 0;
  std::uint64_t records_failed = 0;
  bool objects_decoded = false;
  // An empty map, whether from a failed extraction or no entries, skips the objects section and
  // leaves `objects_decoded` false.
  if (!object_map.empty()) {
    if (auto bytes = read_section_data(*this, kObjectsSection, container); !bytes) {
      run.section_failure("objects-extract-failed", ReadStage::Objects, kObjectsSection,
                          format("Failed to extract objects section: {}", bytes.error().chain()));
    } else {
      ++sections_extracted;
      auto section = ObjectSectionReader::create(std::move(*bytes), version, std::move(object_map), encoding);
      if (!section) {
        run.section_failure("objects-init-failed", ReadStage::Objects, kObjectsSection,
                            format("Failed to init object reader: {}", section.error().chain()));
      } else {
        // The builder starts with its own collector, merged into the reader's once it returns.
        DocumentBuilder builder{std::move(*section), NotificationCollector(), progress, failsafe};
        BuildOutcome outcome = std::move(builder).build(document);
        run.diagnostics.insert(run.diagnostics.end(), std::make_move_iterator(outcome.diagnostics.begin()),
                               std::make_move_iterator(outcome.diagnostics.end()));
        notifications.merge(std::move(outcome.notifications));
        records_read = outcome.records_read;
        records_failed = outcome.records_failed;
        objects_decoded = true;
      }
    }
  }
  run.report(930);
  run.perf_line(format("[perf] dwg-read objects={:.1}ms handles={} entities={} objects={}", elapsed_ms(objects_start),
                       handle_count, count_drawing_entities(document), document.objects.size()));

  // ---- After the objects ----
  // ACIS models kept in the data-storage section; a section that cannot be read leaves no trace.
  if (auto bytes = read_section_data(*this, kAcDsSection, container)) {
    attach_acds_section(document, std::move(*bytes), notifications);
  }
  run.report(970);
  // A preview that cannot be used and a missing SummaryInfo section (R13-R2000 files have
  // none) leave the defaults without a word.
  const std::span<const std::uint8_t> file(data);
  if (auto preview = find_preview_data(file, container.preview_address)) {
    document.preview = extract_preview_image(*preview, static_cast<std::uint64_t>(container.preview_address));
  }
  document.passthrough_bytes = passthrough_bytes;
  if (auto bytes = read_section_data(*this, kSummaryInfoSection, container)) {
    // Only the AC21 and AC24 layouts store the summary strings as UTF-16.
    const bool utf16 = container.layout == StreamReaderKind::AC21 || container.layout == StreamReaderKind::AC24;
    document.summary_info = read_summary_info(*bytes, utf16);
  }
  // R13-R2000 records cannot hold gradient hatches or MTEXT backgrounds: their extended data does.
  if (version >= DwgVersion::AC1012 && version <= DwgVersion::AC1015) {
    apply_hatch_gradient_fixup(document);
    apply_mtext_background_fixup(document);
  }

  document.notifications.merge(std::move(notifications));
  // Leaves the consumed reader with an empty collector.
  notifications = NotificationCollector();
  run.perf_line(format("[perf] dwg-read total={:.1}ms entities={} objects={} classes={}", elapsed_ms(run.total_start),
                       count_drawing_entities(document), document.objects.size(), document.classes.size()));
  run.report(1000);
  out.summary = ReadSummary::make(document, sections_extracted, handle_count, records_read, records_failed,
                                  objects_decoded, failsafe, true, std::move(run.diagnostics));
  return out;
}

}  // namespace quillmar
