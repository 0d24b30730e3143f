/*
 * Recreates a missing model-space or paper-space block record under the handle the header names.
 * ensure_space_record checks whether that handle is free. If not, it moves the handle and
 * everything naming it to a fresh handle, then builds the record. ensure_layout_block_records
 * calls it for model space, then paper space, and reruns ownership when either call made a record.
 */
#include "io/dwg/dwg_document_builder/layout_block_records.hpp"

#include <utility>

#include "io/dwg/dwg_document_builder/ownership.hpp"

namespace quillmar {
namespace {

// A linear search over every block record, matching by handle.
bool has_block_record(const Document& d, Handle handle) {
  for (const auto& [key, record] : d.block_records) {
    if (record.handle == handle) return true;
  }
  return false;
}

// Only objects, four table control handles, layer entries and entities count. Linetype entries and
// the viewport control handle, among others, are not checked.
bool is_taken(const Document& d, Handle h) {
  if (d.objects.contains(h)) return true;
  for (const Handle control : {d.layers.control_handle, d.line_types.control_handle, d.text_styles.control_handle,
                               d.dim_styles.control_handle}) {
    if (control == h) return true;
  }
  for (const auto& [key, layer] : d.layers) {
    if (layer.handle == h) return true;
  }
  return d.find_entity(h) != nullptr;
}

// Everything that named `from` as a space block record names `to`.
void move_space_handle(Document& d, Handle from, Handle to) {
  for (auto it = d.objects.begin(); it != d.objects.end(); ++it) {
    auto* layout = std::get_if<Layout>(&it.value());
    if (layout != nullptr && layout->block_record_handle == from) layout->block_record_handle = to;
  }
  for (SharedEntity& slot : d.entities) {
    // make_entity_mut copies a shared entity before its owner handle changes, so other holders
    // keep the old owner.
    if (slot && slot->get_common().owner_handle == from) make_entity_mut(slot).get_common_mut().owner_handle = to;
  }
}

Handle first_layout_of(const Document& d, Handle block_record) {
  // Returns the first match in the objects map's iteration order, or 0 when no layout shows the
  // record.
  for (const auto& [handle, object] : d.objects) {
    const auto* layout = std::get_if<Layout>(&object);
    if (layout != nullptr && layout->block_record_handle == block_record) return layout->handle;
  }
  return 0;
}

// True when a record was made (even when the table refused it).
bool ensure_space_record(Document& d, Handle HeaderVariables::*field, const char* name) {
  // The pointer-to-member lets one body serve both the model-space and paper-space header fields.
  Handle h = d.header.*field;
  if (h == 0 || has_block_record(d, h)) return false;
  if (is_taken(d, h)) {
    // Example: with handle_seed 0x500, the record moves to 0x500, and its BLOCK and ENDBLK
    // entities then get 0x501 and 0x502.
    const Handle moved = d.allocate_handle();
    d.header.*field = moved;
    move_space_handle(d, h, moved);
    h = moved;
  }
  BlockRecord record;
  record.name = name;
  record.handle = h;
  record.explodable = true;
  // Two consecutive handles are taken: the BLOCK entity first, then its ENDBLK.
  const Handle block = d.allocate_handles(2);
  record.block_entity_handle = block;
  record.end_block_handle = block + 1;
  record.layout_handle = first_layout_of(d, h);
  (void)d.block_records.add(std::move(record));  // a record of the name elsewhere stays
  return true;
}

}  // namespace

void ensure_layout_block_records(Document& document, const HandleMap<Handle>* owner_links,
                                 const HandlePositions* record_offsets) {
  bool made = ensure_space_record(document, &HeaderVariables::model_space_block_handle, "*Model_Space");
  // `made` stays on the right of ||, so paper space is still checked after model space made a
  // record.
  made = ensure_space_record(document, &HeaderVariables::paper_space_block_handle, "*Paper_Space") || made;
  if (made) resolve_entity_owners(document, owner_links, record_offsets);
}

}  // namespace quillmar
