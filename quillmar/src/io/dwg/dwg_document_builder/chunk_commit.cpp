/*
 * Merges each decoded chunk into the Document in commit order, so a later chunk's value wins under
 * the same key. `commit` first counts the chunk's records, then merges the side maps and objects,
 * then appends entities, then parks pending records, and files diagnostics last. Entities without
 * a handle get one from the Document's allocator that skips every handle in `file_handles_`. That
 * sorted list comes from `catalogue_handles`. `next_handle` and the handle seed are left past
 * every handle committed.
 */
#include "io/dwg/dwg_document_builder/chunk_commit.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "io/dwg/dwg_document_builder/build_state.hpp"

namespace quillmar {

namespace {

// Moves every entry of `source` into `target`, replacing values under present keys.
template <class Map>
void merge_replacing(Map& target, Map&& source) {
  // Reserves the whole source size only into an empty target, otherwise half of it; for example, a
  // target of 10 and a source of 8 reserve 14.
  target.reserve(target.size() + (target.empty() ? source.size() : source.size() / 2));
  for (auto& [key, value] : source) target.insert_or_assign(key, std::move(value));
}

// Appends each list of `source` behind the list of the same owner in `target`.
template <class Map>
void append_lists(Map& target, Map&& source) {
  for (auto& [owner, list] : source) {
    // `operator[]` creates an empty list for a new owner, which the whole source list is then
    // moved into without copying elements one by one.
    auto& into = target[owner];
    if (into.empty()) {
      into = std::move(list);
    } else {
      into.insert(into.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    }
  }
}

}  // namespace

Handle allocate_fresh_handle(Document& document, std::span<const Handle> file_handles) {
  while (true) {
    const Handle handle = document.allocate_handle();
    // `binary_search` needs `file_handles` ascending; the loop keeps drawing handles until one is
    // not a handle of the file.
    if (!std::binary_search(file_handles.begin(), file_handles.end(), handle)) return handle;
  }
}

std::vector<Handle> catalogue_handles(std::span<const RecordWorkItem> catalogue) {
  std::vector<Handle> handles;
  handles.reserve(catalogue.size());
  for (const RecordWorkItem& item : catalogue) handles.push_back(item.handle);
  // `greater_equal` finds the first pair that is not strictly rising; if none exists, the list is
  // already sorted without repeats and is returned as built. Otherwise, for example {3, 1, 3}, it
  // is sorted and repeats are dropped, giving {1, 3}.
  if (std::adjacent_find(handles.begin(), handles.end(), std::greater_equal<>()) == handles.end()) return handles;
  std::sort(handles.begin(), handles.end());
  handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
  return handles;
}

void ChunkCommitter::commit(ChunkDecodeResult result) {
  add_saturating(sinks_.records_read, result.entities.size());
  add_saturating(sinks_.records_read, result.objects.size());

  Document& doc = document_;
  merge_replacing(doc.object_extended_data, std::move(result.object_extended_data));
  merge_replacing(doc.object_xdictionaries, std::move(result.object_xdictionaries));
  merge_replacing(doc.object_reactors, std::move(result.object_reactors));
  merge_replacing(doc.context_data_handles, std::move(result.context_handles));
  merge_replacing(doc.visibility_parameters, std::move(result.visibility_parameters));
  merge_replacing(doc.block_representations, std::move(result.block_representations));
  merge_replacing(doc.field_summaries, std::move(result.field_summaries));
  merge_replacing(doc.line_style_names, std::move(result.line_style_definitions));
  merge_replacing(doc.line_style_compositions, std::move(result.line_style_component_refs));
  merge_replacing(doc.view_rep_handles, std::move(result.view_rep_handles));
  // The linear search keeps each owner once, in the order it was first seen across chunks.
  for (const Handle owner : result.section_definition_owners) {
    if (std::find(doc.section_definition_owners.begin(), doc.section_definition_owners.end(), owner) ==
        doc.section_definition_owners.end()) {
      doc.section_definition_owners.push_back(owner);
    }
  }
  // The first chunk that has a section view style keeps it.
  if (!doc.section_view_style && result.section_view_style) doc.section_view_style = result.section_view_style;

  doc.objects.reserve(doc.objects.size() + result.objects.size());
  for (auto it = result.objects.begin(); it != result.objects.end(); ++it) {
    // An existing key keeps its position while its value is replaced; the tests expect the
    // replaced object to stay first.
    doc.objects.insert_or_assign(it->first, std::move(it.value()));
  }
  commit_entities(std::move(result.entities));
  commit_pending(std::move(result.pending));
  commit_diagnostics(result.diagnostics);
}

void ChunkCommitter::commit_entities(std::vector<SharedEntity> entities) {
  if (entities.empty()) return;
  Document& doc = document_;
  // Starts from the larger of the allocator position and the seed; for next_handle 0x20 and seed
  // 0x40, the first fresh handle in the tests is 0x40.
  Handle next = std::max(doc.next_handle, doc.header.handle_seed);
  for (SharedEntity& entity : entities) {
    const Handle handle = entity->get_handle();
    if (handle != 0) {
      // Handles the file already gave only move the running maximum to one past them.
      next = std::max(next, one_past(handle));
      continue;
    }
    // The Document's allocator is handed the running maximum before each allocation, so fresh
    // handles come after the handles seen so far in this chunk.
    doc.next_handle = next;
    const Handle fresh = allocate_fresh_handle(doc, file_handles_);
    make_entity_mut(entity).set_handle(fresh);
    next = std::max({next, doc.next_handle, one_past(fresh)});
  }
  const std::size_t first = doc.entities.size();
  doc.entities.insert(doc.entities.end(), std::make_move_iterator(entities.begin()),
                      std::make_move_iterator(entities.end()));
  for (std::size_t i = first; i < doc.entities.size(); ++i) {
    // Maps each appended entity's handle to its index; a handle committed again points to the
    // newer entity, while the older one stays in `entities`.
    doc.entity_index.insert_or_assign(doc.entities[i]->get_handle(), i);
  }
  doc.next_handle = next;
  doc.header.handle_seed = std::max(doc.header.handle_seed, next);
}

void ChunkCommitter::commit_pending(PendingRecords pending) {
  append_lists(sinks_.pending.pending_vertices, std::move(pending.pending_vertices));
  // A later chunk's SEQEND for the same owner replaces the earlier one; vertex and attribute lists
  // instead grow, and polylines keep their arrival order.
  for (const auto& [owner, seqend] : pending.seqend_handles) sinks_.pending.seqend_handles.insert_or_assign(owner, seqend);
  sinks_.pending.pending_polylines.insert(sinks_.pending.pending_polylines.end(),
                                    std::make_move_iterator(pending.pending_polylines.begin()),
                                    std::make_move_iterator(pending.pending_polylines.end()));
  append_lists(sinks_.pending.pending_attributes, std::move(pending.pending_attributes));
}

void ChunkCommitter::commit_diagnostics(const std::vector<RecordDiagnostic>& diagnostics) {
  for (const RecordDiagnostic& failure : diagnostics) {
    add_saturating(sinks_.record_failures, 1);
    sinks_.notifications.error(failure.message);
    push_diagnostic(sinks_.diagnostics, object_record_diagnostic(std::string(failure.code), failure.message,
                                                                 failure.handle, failure.offset, failure.type_code));
  }
}

}  // namespace quillmar
