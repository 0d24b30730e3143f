/*
 * Runs the ownership, extended-data and ACIS-order phases on a Document, timing each with a steady
 * clock and reporting through write_perf_line. The ownership phase builds a handle-to-offset map
 * from the record catalogue, but only for AC12 and AC15 streams, and hands it to
 * resolve_entity_owners. The ACIS phase collects the handles of modeler entities that carry binary
 * data and sorts them.
 */
#include "io/dwg/dwg_document_builder/entity_phases.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "io/dwg/dwg_document_builder/ownership.hpp"
#include "util/format.hpp"

namespace quillmar {

namespace {

class PhaseTimer {
 public:
  PhaseTimer() : start_(std::chrono::steady_clock::now()) {}
  double elapsed_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

void write_perf_line(const std::string& line) {
  // Any value of PERF, an empty one included, turns the line on; when PERF is unset, nothing is
  // written.
  if (std::getenv("PERF") == nullptr) return;
  std::fputs((line + "\n").c_str(), stderr);
}

bool waits_for_acis_data(const Entity& entity) {
  switch (entity.kind()) {
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
    // Only these four kinds can wait, and their data-storage flag decides whether they do.
    case EntityKind::Surface: return entity.get_common().has_binary_data != 0;
    default: return false;
  }
}

}  // namespace

void run_ownership_phase(Document& document, StreamReaderKind kind, std::span<const RecordWorkItem> catalogue,
                         const HandleMap<Handle>* owner_overrides) {
  const PhaseTimer timer;
  HandleMap<std::uint64_t> offsets;
  const bool by_record_order = kind == StreamReaderKind::AC12 || kind == StreamReaderKind::AC15;
  if (by_record_order) {
    offsets.reserve(catalogue.size());
    for (const RecordWorkItem& item : catalogue) {
      // A handle catalogued twice keeps the offset of its last item.
      offsets.insert_or_assign(item.handle, static_cast<std::uint64_t>(item.stream_offset));
    }
  }
  // Other stream kinds pass null offsets, which leaves the order of such blocks to
  // resolve_entity_owners.
  resolve_entity_owners(document, owner_overrides, by_record_order ? &offsets : nullptr);
  write_perf_line(format("[perf] dwg-build ownership={:.1}ms entities={} blocks={}", timer.elapsed_ms(),
                         document.entities.size(), document.block_records.size()));
}

void run_eed_phase(Document& document, StreamReaderKind kind) {
  const PhaseTimer timer;
  write_perf_line(format("[perf] dwg-build eed={:.1}ms", timer.elapsed_ms()));
}

void run_acis_order_phase(Document& document) {
  const PhaseTimer timer;
  std::vector<Handle> handles;
  for (const SharedEntity& entity : document.entities) {
    if (entity && waits_for_acis_data(*entity)) handles.push_back(entity->get_handle());
  }
  // The handles come out ascending, whatever order the entity list had.
  std::sort(handles.begin(), handles.end());
  document.pending_acis_handles = std::move(handles);
  write_perf_line(format("[perf] dwg-build acis-order={:.1}ms", timer.elapsed_ms()));
}

}  // namespace quillmar
