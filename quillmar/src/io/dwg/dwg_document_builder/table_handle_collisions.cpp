/*
 * Gives table entries whose handles collide a fresh handle from the document, and makes the header
 * variables that held the old handle follow it. note_table_record adds VIEW, UCS, VPORT and APPID
 * record handles to Pass1RecordHandles as records are seen. collect_table_record_handles then
 * joins those sets with the handles in the layer, linetype, text style and dimension style lookups
 * and a catalogue of the work items. repair_table_handle_collisions uses the result to move
 * entries table by table, and finally checks dimension styles against block record handles.
 */
#include "io/dwg/dwg_document_builder/table_handle_collisions.hpp"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "io/dwg/dwg_document_builder/chunk_commit.hpp"

namespace quillmar {
namespace {

// Moves every entry whose handle `collides` to a fresh handle (one per colliding handle, in
// table order), and the header fields that held the old handle with it.
template <class E, class Collides>
void move_colliding(Document& d, Table<E>& table, Collides collides,
                    std::initializer_list<Handle HeaderVariables::*> header_fields) {
  // Colliding handles are gathered before anything is rewritten, so the walk over the table never
  // sees handles it has just changed.
  std::vector<Handle> colliding;
  for (const auto& [key, entry] : table) {
    if (collides(entry.handle)) colliding.push_back(entry.handle);
  }
  for (const Handle old_handle : colliding) {
    const Handle moved = d.allocate_handle();
    // Every entry still holding the old handle moves to the same fresh handle.
    table.for_each_mut([&](const std::string&, E& entry) {
      if (entry.handle == old_handle) entry.handle = moved;
    });
    for (const auto field : header_fields) {
      // A header field changes only when it equals the old handle, so clayer follows the layer
      // that moved and keeps any other value.
      if (d.header.*field == old_handle) d.header.*field = moved;
    }
  }
}

}  // namespace

// The variant holds one kind, so at most one test matches; other kinds are not noted here and
// their handles come from the name lookups.
void note_table_record(Pass1RecordHandles& handles, const ParsedTableRecord& record) {
  if (const auto* r = std::get_if<ViewRecord>(&record)) handles.views.insert(r->handle);
  if (const auto* r = std::get_if<UcsRecord>(&record)) handles.coordinate_systems.insert(r->handle);
  if (const auto* r = std::get_if<VPortRecord>(&record)) handles.vports.insert(r->handle);
  if (const auto* r = std::get_if<AppIdRecord>(&record)) handles.app_ids.insert(r->handle);
}

TableRecordHandles collect_table_record_handles(std::span<const RecordWorkItem> work_items, const NameLookups& names,
                                                const Pass1RecordHandles& pass1) {
  TableRecordHandles t;
  t.catalogued = catalogue_handles(work_items);
  // Only the handles of a name lookup matter for collisions, not the names.
  const auto keys = [](const HandleMap<std::string>& map) {
    HandleSet set;
    set.reserve(map.size());
    for (const auto& [handle, name] : map) set.insert(handle);
    return set;
  };
  t.layers = keys(names.layer_names);
  t.line_types = keys(names.linetype_names);
  t.text_styles = keys(names.text_style_names);
  t.dim_styles = keys(names.dim_style_names);
  // These four kinds have no handle-to-name lookup here, so their handles come from the sets noted
  // during reading.
  t.views = pass1.views;
  t.coordinate_systems = pass1.coordinate_systems;
  t.vports = pass1.vports;
  t.app_ids = pass1.app_ids;
  return t;
}

void repair_table_handle_collisions(Document& d, const TableRecordHandles& t) {
  // Each predicate keeps references to `t` and to one of its sets, which stay valid while the
  // moves below run.
  const auto against = [&t](const HandleSet& records) {
    return [&t, &records](Handle h) { return t.collides(records, h); };
  };
  using H = HeaderVariables;
  move_colliding(d, d.layers, against(t.layers), {&H::clayer});
  move_colliding(d, d.line_types, against(t.line_types),
                 {&H::celtype, &H::continuous_linetype_handle, &H::bylayer_linetype_handle,
                  &H::byblock_linetype_handle, &H::dimltype, &H::dimltex1, &H::dimltex2});
  move_colliding(d, d.text_styles, against(t.text_styles), {&H::textstyle, &H::dimtxsty});
  move_colliding(d, d.dim_styles, against(t.dim_styles), {&H::dimstyle});
  move_colliding(d, d.views, against(t.views), {});
  move_colliding(d, d.coordinate_systems, against(t.coordinate_systems), {});
  move_colliding(d, d.vports, against(t.vports), {});
  move_colliding(d, d.app_ids, against(t.app_ids), {});
  // The extra check needs both dimension styles and block records, so it is skipped when either
  // table is empty.
  if (d.dim_styles.empty() || d.block_records.empty()) return;
  HandleSet blocks;
  for (const auto& [key, record] : d.block_records) blocks.insert(record.handle);
  // A dimension style whose handle equals any block record's handle is moved, and the header's
  // dimstyle moves with it.
  move_colliding(d, d.dim_styles, [&blocks](Handle h) { return blocks.contains(h); }, {&H::dimstyle});
}

}  // namespace quillmar
