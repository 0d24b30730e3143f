/*
 * Runs the first pass over the table records of the work list and fills the Document's tables
 * through a TableCommit. For each table-typed item it opens the record's streams and reads the
 * common object data. It registers control-object handles and keeps the side data, then parses the
 * table record and passes it to the commit. A record that fails to open or decode is counted and
 * logged through BuildState, and only that record is skipped. After the loop the commit writes the
 * records, and the collected names and owner links move into BuildState for later phases.
 */
#include <array>
#include <optional>
#include <utility>

#include "io/dwg/dwg_document_builder/build_phases.hpp"
#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

// A control object registers its own handle in its table and in its header slot.
void register_control_object(Document& d, RecordTypeCode code, Handle handle) {
  // Writes the handle to the table's control_handle and to the header field that
  // kControlHandleFields holds at `slot`. The slot numbers below must match that array's order;
  // for example, code 50 selects layers and slot 1.
  const auto set = [&](auto& table, std::size_t slot) {
    table.control_handle = handle;
    d.header.*HeaderVariables::kControlHandleFields[slot] = handle;
  };
  switch (code) {
    case 48: set(d.block_records, 0); break;
    case 50: set(d.layers, 1); break;
    case 52: set(d.text_styles, 2); break;
    case 56: set(d.line_types, 3); break;
    case 60: set(d.views, 4); break;
    case 62: set(d.coordinate_systems, 5); break;
    case 64: set(d.vports, 6); break;
    case 66: set(d.app_ids, 7); break;
    case 68: set(d.dim_styles, 8); break;
    case 70: set(d.vp_entity_headers, 9); break;
    // Any other type code is not a control object and changes nothing.
    default: break;
  }
}

// Extended data, extension dictionary and reactors stay with the drawing whatever becomes of
// the record's own fields.
void store_side_data(Document& d, const ObjectCommonData& common) {
  // All three maps are keyed by the record's own handle. insert_or_assign lets a later record with
  // the same handle replace earlier data, but empty data leaves an earlier entry in place.
  const Handle handle = common.header.handle;
  if (!common.header.eed.empty()) d.object_extended_data.insert_or_assign(handle, common.header.eed);
  if (common.xdictionary) d.object_xdictionaries.insert_or_assign(handle, *common.xdictionary);
  if (!common.reactors.empty()) d.object_reactors.insert_or_assign(handle, common.reactors);
}

}  // namespace

void run_table_pass(BuildState& s) {
  const PerfInstant start = perf_now();
  const StreamReaderKind kind = s.reader.stream_kind();
  const DwgVersion version = s.reader.version();
  TableCommit commit(s.document);
  // Counts the failure without overflow, then records it with the item's handle, stream offset and
  // type code.
  const auto fail = [&s](const RecordWorkItem& item, std::string code, const std::string& message) {
    add_saturating(s.table_records_failed, 1);
    s.record_failure(std::move(code), message, item.handle, item.stream_offset, item.type_code);
  };

  for (const RecordWorkItem& item : s.work_items) {
    if (!is_table_type_code(item.type_code)) continue;
    auto streams = s.reader.open_record(static_cast<std::uint64_t>(item.stream_offset));
    if (!streams) {
      fail(item, "record-read-failed",
           format("Could not read table record at handle {:#X}: {}", item.handle, streams.error().chain()));
      continue;
    }
    // Readers never fail on short data; what they throw is a broken record (or no memory for
    // it), which costs that record only.
    std::optional<ObjectCommonData> common;
    try {
      common = read_object_common_data(kind, version, *streams, item.type_code);
    } catch (...) {
      fail(item, "record-decode-panicked",
           format("Skipped corrupt table record at handle {:#X} (panic in common data)", item.handle));
      continue;
    }
    // Done before the record is parsed, so a control object whose record later fails to decode
    // still has its handle registered and its side data kept.
    register_control_object(s.document, item.type_code, common->header.handle);
    store_side_data(s.document, *common);
    std::optional<ParsedTableRecord> record;
    try {
      record = read_table_record(*streams, kind, version, item.type_code);
    } catch (...) {
      fail(item, "record-decode-failed",
           format("Skipped corrupt table record at handle {:#X}, type_code={}", item.handle, item.type_code));
      continue;
    }
    // An empty result counts as neither a failure nor a record.
    if (record) {
      note_table_record(s.pass1_records, *record);
      commit.record_table_names(std::move(*record));
    }
  }

  // The records are written only after every item has been seen. The pending count read afterwards
  // feeds both records_read and the perf line.
  commit.commit_table_records();
  add_saturating(s.records_read, commit.pending_count());
  s.names = commit.take_names();
  s.owner_links = commit.take_owner_links();
  s.perf_line(format("[perf] dwg-build pass1={:.1}ms tables={} blocks={} owner-links={}", elapsed_ms(start),
                     commit.pending_count(), s.document.block_records.size(), s.owner_links.size()));
}

}  // namespace quillmar
