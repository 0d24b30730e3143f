/*
 * Runs after the parallel decode. finish_pending_polylines gives each parked polyline the records
 * filed under its handle, settles its handle and appends it to the Document.
 * attach_insert_attributes then moves parked attributes and SEQEND handles onto INSERTs already in
 * the Document. Used vertex and attribute entries are erased from PendingRecords; SEQEND entries
 * are only read.
 */
#include "io/dwg/dwg_document_builder/post_phase.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "entities/block_insert.hpp"
#include "entities/polyface_mesh.hpp"
#include "io/dwg/dwg_document_builder/chunk_commit.hpp"

namespace quillmar {

void finish_pending_polylines(Document& document, PendingRecords& pending, std::span<const Handle> file_handles,
                              std::uint64_t& records_read) {
  for (PendingPolyline& parked : pending.pending_polylines) {
    SharedEntity entity = std::move(parked.entity);
    // A slot whose entity is already gone is skipped and not counted.
    if (!entity) continue;
    // Records are looked up by the handle the polyline was parked under, not by the entity's own
    // handle, which may still be 0 at this point.
    const auto filed = pending.pending_vertices.find(parked.handle);
    if (filed != pending.pending_vertices.end()) {
      std::vector<PendingVertex> vertices = std::move(filed->second);
      // Erasing the entry means records filed under one handle reach at most the first parked
      // polyline with that handle.
      pending.pending_vertices.erase(filed);
      Entity& polyline = make_entity_mut(entity);
      attach_pending_vertices(polyline, std::move(vertices));
      // Only a polyface mesh takes its SEQEND here, and only when records were filed under it; a
      // mesh with no records keeps none.
      if (auto* mesh = polyline.get_if<PolyfaceMesh>()) {
        const auto seqend = pending.seqend_handles.find(parked.handle);
        if (seqend != pending.seqend_handles.end()) mesh->seqend_handle = seqend->second;
      }
    }

    const Handle handle = entity->get_handle();
    // Handle 0 gets a fresh handle that avoids file_handles. A handle at or above next_handle
    // moves next_handle and the seed past it: 0x150 with next 0x100 and seed 0x120 gives 0x151 for
    // both, while a seed of 0x200 stays.
    if (handle == 0) {
      make_entity_mut(entity).set_handle(allocate_fresh_handle(document, file_handles));
    } else if (handle >= document.next_handle) {
      document.next_handle = one_past(handle);
      document.header.handle_seed = std::max(document.header.handle_seed, one_past(handle));
    }
    document.add_entity(std::move(entity));
    // This is a saturating count: at the maximum it stays put instead of wrapping to 0.
    if (records_read != std::numeric_limits<std::uint64_t>::max()) ++records_read;
  }
  pending.pending_polylines.clear();
}

void attach_insert_attributes(Document& document, PendingRecords& pending) {
  // With no parked attributes nothing happens at all, so SEQEND handles filed for INSERTs stay
  // unattached.
  if (pending.pending_attributes.empty() || document.entities.empty()) return;
  for (SharedEntity& slot : document.entities) {
    // Attributes filed under a handle that is not an INSERT's stay in the map.
    if (!slot || slot->kind() != EntityKind::Insert) continue;
    const Handle handle = slot->get_handle();
    const auto attributes = pending.pending_attributes.find(handle);
    const auto seqend = pending.seqend_handles.find(handle);
    if (attributes == pending.pending_attributes.end() && seqend == pending.seqend_handles.end()) continue;
    auto& insert = make_entity_mut(slot).as<Insert>();
    if (attributes != pending.pending_attributes.end()) {
      insert.attributes = std::move(attributes->second);
      // Once erased, the attributes cannot go to a second entity with the same handle.
      pending.pending_attributes.erase(attributes);
    }
    if (seqend != pending.seqend_handles.end()) insert.seqend_handle = seqend->second;
  }
}

}  // namespace quillmar
