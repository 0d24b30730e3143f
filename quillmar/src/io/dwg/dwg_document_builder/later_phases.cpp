// The phases after the decoding. Each keeps its place, its progress value and its PERF line.

#include <algorithm>

#include "io/dwg/dwg_document_builder/annotation_scale.hpp"
#include "io/dwg/dwg_document_builder/build_phases.hpp"
#include "io/dwg/dwg_document_builder/chunk_commit.hpp"
#include "io/dwg/dwg_document_builder/eed_decoder.hpp"
#include "io/dwg/dwg_document_builder/layout_block_records.hpp"
#include "io/dwg/dwg_document_builder/ownership.hpp"
#include "io/dwg/dwg_document_builder/post_links.hpp"
#include "io/dwg/dwg_document_builder/post_phase.hpp"
#include "io/dwg/dwg_document_builder/table_handle_collisions.hpp"
#include "util/format.hpp"

namespace quillmar {

void run_post_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  const std::vector<Handle> file_handles = catalogue_handles(s.work_items);
  // Pending polylines and insert attributes are attached before the pending set is cleared on the
  // next line. Swapping the two steps would drop them.
  finish_pending_polylines(s.document, s.pending, file_handles, s.records_read);
  attach_insert_attributes(s.document, s.pending);
  s.pending = PendingRecords{};  // what found no owner is dropped
  resolve_post_links(s.document);
  s.perf_line(format("[perf] dwg-build post={:.1}ms", elapsed_ms(start)));
  s.report(925);
}

void run_ownership_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  // R13 to R2000 blocks whose record names no entities list them in file order.
  const StreamReaderKind kind = s.reader.stream_kind();
  if (kind == StreamReaderKind::AC12 || kind == StreamReaderKind::AC15) {
    std::vector<HandlePositions::Pair> offsets;
    offsets.reserve(s.work_items.size());
    for (const RecordWorkItem& item : s.work_items) {
      offsets.emplace_back(item.handle, static_cast<std::uint64_t>(item.stream_offset));
    }
    // The offsets are kept on the state, not in a local map, because the repair phase passes the
    // same offsets to its second ownership run.
    s.record_offsets.emplace(std::move(offsets));
  }
  resolve_entity_owners(s.document, &s.owner_links, s.record_offsets ? &*s.record_offsets : nullptr);
  s.perf_line(format("[perf] dwg-build ownership={:.1}ms entities={} blocks={}", elapsed_ms(start),
                     s.document.entities.size(), s.document.block_records.size()));
}

void run_eed_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  EedDecodeContext context;
  // Because of insert_or_assign, a handle shared by two entries keeps the name iterated last; the
  // same holds for layers below.
  for (const auto& [key, app] : s.document.app_ids) context.applications.insert_or_assign(app.handle, app.name);
  for (const auto& [key, layer] : s.document.layers) context.layers.insert_or_assign(layer.handle, layer.name);
  const StreamReaderKind kind = s.reader.stream_kind();
  // Only AC21 and AC24 streams hold UTF-16 strings. All other kinds decode narrow strings through
  // their code page.
  context.wide_strings = kind == StreamReaderKind::AC21 || kind == StreamReaderKind::AC24;
  // Without application ids no block can be named; objects and table records keep theirs raw.
  if (!context.applications.empty()) decode_extended_data_parallel(s.document.entities, context);
  s.perf_line(format("[perf] dwg-build eed={:.1}ms", elapsed_ms(start)));
}

void run_acis_order_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  // The modeler entities whose ACIS data waits in the data-storage section, ascending.
  std::vector<Handle> waiting;
  for (const SharedEntity& entity : s.document.entities) {
    // Entities without binary data are passed over before their kind is looked at.
    if (!entity || entity->get_common().has_binary_data == 0) continue;
    switch (entity->kind()) {
      case EntityKind::Solid3D:
      case EntityKind::Region:
      case EntityKind::Body:
      case EntityKind::Surface: waiting.push_back(entity->get_handle()); break;
      default: break;
    }
  }
  // The handles come out ascending, whatever order the entity list had.
  std::sort(waiting.begin(), waiting.end());
  s.document.pending_acis_handles = std::move(waiting);
  s.perf_line(format("[perf] dwg-build acis-order={:.1}ms", elapsed_ms(start)));
}

void run_repair_phase(BuildState& s) {
  const PerfInstant start = perf_now();
  // The three repairs run in this order. The second reruns ownership with the owner links and
  // offsets stored by the ownership phase, and with null offsets for stream kinds other than AC12
  // and AC15.
  repair_table_handle_collisions(s.document, s.table_record_handles());
  ensure_layout_block_records(s.document, &s.owner_links, s.record_offsets ? &*s.record_offsets : nullptr);
  repair_annotation_scale(s.document);
  s.perf_line(format("[perf] dwg-build repair={:.1}ms", elapsed_ms(start)));
}

}  // namespace quillmar
