/*
 * Turns parsed table records into the document's tables in two phases. record_table_names is
 * called for each record as it is read. It fills the handle-to-name maps in names_, puts the model
 * and paper space handles and the viewport-entity-header control list straight into the document,
 * and queues every other record in pending_. commit_table_records then runs once. It settles
 * clashing block and layer names, drops the default model and paper space blocks, finds the
 * transparency app id, builds each table entry and records which block owns which entity.
 */
#include "io/dwg/dwg_document_builder/table_commit.hpp"

#include <unordered_map>

#include "document/name_hash.hpp"
#include "io/dwg/dwg_document_builder/table_entries.hpp"

namespace quillmar {
namespace {

// Only A to Z are folded; every other byte, including those of multi-byte characters, must match
// exactly.
bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

constexpr std::string_view kModelSpace = "*Model_Space";
constexpr std::string_view kPaperSpace = "*Paper_Space";

// The present entry of the name goes; the new one is appended at the end.
template <class E>
void replace_at_end(Table<E>& table, E entry) {
  (void)table.remove(entry.name);
  (void)table.add(std::move(entry));
}

}  // namespace

// A later record with the same handle overwrites the earlier name. linetype_list keeps every
// linetype except ByBlock and ByLayer, in reading order and with duplicates.
void TableCommit::record_table_names(ParsedTableRecord record) {
  std::visit(
      [&](auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, LayerRecord>) {
          names_.layer_names.insert_or_assign(r.handle, r.name);
        } else if constexpr (std::is_same_v<R, BlockHeaderRecord>) {
          names_.block_names.insert_or_assign(r.handle, r.name);
        } else if constexpr (std::is_same_v<R, TextStyleRecord>) {
          names_.text_style_names.insert_or_assign(r.handle, r.name);
        } else if constexpr (std::is_same_v<R, LinetypeRecord>) {
          names_.linetype_names.insert_or_assign(r.handle, r.name);
          if (!equals_ignore_ascii_case(r.name, "ByBlock") && !equals_ignore_ascii_case(r.name, "ByLayer")) {
            names_.linetype_list.push_back(r.name);
          }
        } else if constexpr (std::is_same_v<R, DimStyleRecord>) {
          names_.dim_style_names.insert_or_assign(r.values.handle, r.values.name);
        } else if constexpr (std::is_same_v<R, ViewRecord>) {
          names_.view_names.insert_or_assign(r.handle, r.name);
        } else if constexpr (std::is_same_v<R, BlockControlRecord>) {
          // A zero handle leaves the header value as it was.
          if (r.model_space_handle != 0) document_.header.model_space_block_handle = r.model_space_handle;
          if (r.paper_space_handle != 0) document_.header.paper_space_block_handle = r.paper_space_handle;
        } else if constexpr (std::is_same_v<R, VpEntityHeaderControlRecord>) {
          document_.vp_entity_header_control_entries = r.entry_handles;
        }
      },
      record);
  // Control records are used up here; all other records wait for commit_table_records.
  if (!std::holds_alternative<BlockControlRecord>(record) && !std::holds_alternative<VpEntityHeaderControlRecord>(record)) {
    pending_.push_back(std::move(record));
  }
}

void TableCommit::rename_duplicate_blocks() {
  // Table key -> the block header records of that key, in reading order. Names come from the
  // file: the seeded hash keeps crafted ones from piling into one bucket.
  std::unordered_map<std::string, std::vector<BlockHeaderRecord*>, NameHash> groups;
  // order keeps the groups in first-seen order, so the numbering is the same on every run,
  // whatever order the hash map iterates in.
  std::vector<std::vector<BlockHeaderRecord*>*> order;
  for (ParsedTableRecord& record : pending_) {
    auto* block = std::get_if<BlockHeaderRecord>(&record);
    if (block == nullptr) continue;
    auto [it, added] = groups.try_emplace(table_key(block->name));
    if (added) order.push_back(&it->second);
    it->second.push_back(block);
  }
  const HeaderVariables& header = document_.header;
  for (std::vector<BlockHeaderRecord*>* group : order) {
    if (group->size() < 2) continue;
    // The model and paper space the header names keep their names; otherwise the first does.
    BlockHeaderRecord* keeper = group->front();
    for (BlockHeaderRecord* block : *group) {
      const bool named_space =
          (equals_ignore_ascii_case(block->name, kModelSpace) && header.model_space_block_handle != 0 &&
           block->handle == header.model_space_block_handle) ||
          (equals_ignore_ascii_case(block->name, kPaperSpace) && header.paper_space_block_handle != 0 &&
           block->handle == header.paper_space_block_handle);
      if (named_space) {
        keeper = block;
        break;
      }
    }
    // Each group numbers from 0. With three blocks of one key, the keeper keeps its name and the
    // other two get 0 and 1 appended, in reading order, and the handle-to-name map follows each
    // rename.
    std::uint64_t counter = 0;
    for (BlockHeaderRecord* block : *group) {
      if (block == keeper) continue;
      block->name += std::to_string(counter++);
      names_.block_names.insert_or_assign(block->handle, block->name);
    }
  }
}

void TableCommit::keep_clashing_layer_names() {
  std::unordered_map<std::string, std::size_t, NameHash> layers_by_key;
  for (const ParsedTableRecord& record : pending_) {
    // Layers are counted by the key of their current name.
    if (const auto* layer = std::get_if<LayerRecord>(&record)) ++layers_by_key[table_key(layer->name)];
  }
  for (ParsedTableRecord& record : pending_) {
    auto* layer = std::get_if<LayerRecord>(&record);
    // A layer returns to its name as read only when its name was changed and the key of the
    // changed name is shared by two or more layers.
    if (layer == nullptr || layer->name == layer->name_as_read || layers_by_key[table_key(layer->name)] < 2) continue;
    layer->name = layer->name_as_read;
    names_.layer_names.insert_or_assign(layer->handle, layer->name);
  }
}

void TableCommit::commit_table_records() {
  // The renames run first so that the entries built below, and the names_ maps they read, use the
  // final names.
  rename_duplicate_blocks();
  keep_clashing_layer_names();
  (void)document_.block_records.remove(kModelSpace);
  (void)document_.block_records.remove(kPaperSpace);
  // The transparency app id must be known before layers are committed, because make_layer_entry
  // takes it; only the first matching record counts.
  for (const ParsedTableRecord& record : pending_) {
    const auto* app = std::get_if<AppIdRecord>(&record);
    if (app != nullptr && equals_ignore_ascii_case(app->name, "AcCmTransparency")) {
      transparency_app_ = app->handle;
      break;
    }
  }
  // Records are committed in reading order, so in the replace_at_end tables a later record of the
  // same name wins and ends up last.
  for (ParsedTableRecord& record : pending_) std::visit([this](auto& r) { commit(r); }, record);
  record_owned_entities();
  document_.objects.clear();  // the new drawing's default objects; the file's come next
}

// Any block named *Model_Space or *Paper_Space, in any ASCII case, sets the header handle here, so
// the last such block read decides it.
void TableCommit::commit(BlockHeaderRecord& r) {
  if (equals_ignore_ascii_case(r.name, kPaperSpace)) document_.header.paper_space_block_handle = r.handle;
  if (equals_ignore_ascii_case(r.name, kModelSpace)) document_.header.model_space_block_handle = r.handle;
  replace_at_end(document_.block_records, make_block_record_entry(r));
}

void TableCommit::commit(LayerRecord& r) {
  replace_at_end(document_.layers, make_layer_entry(r, names_, transparency_app_, document_));
}

void TableCommit::commit(LinetypeRecord& r) { replace_at_end(document_.line_types, make_linetype_entry(r)); }

void TableCommit::commit(TextStyleRecord& r) {
  Table<TextStyle>& table = document_.text_styles;
  std::string key = table_key(r.name);
  // A named style takes the place of the present one; unnamed shape-file entries never clash.
  if (r.name.empty() && table.contains_key(key)) key = unique_table_key(table, key, r.handle);
  (void)table.insert(std::move(key), make_text_style_entry(r));
}

void TableCommit::commit(VPortRecord& r) {
  Table<VPort>& table = document_.vports;
  // The table's existing entries are cleared only on the first viewport record, so every viewport
  // read from the file is kept.
  if (!vports_cleared_) {
    table.clear();
    vports_cleared_ = true;
  }
  std::string key = table_key(r.name);
  // Viewports with the same name don't replace each other; a later one gets a unique key derived
  // from its handle.
  if (table.contains_key(key)) key = unique_table_key(table, key, r.handle);
  (void)table.insert(std::move(key), make_vport_entry(r));
}

void TableCommit::commit(VpEntityHeaderRecord& r) {
  Table<VpEntityHeader>& table = document_.vp_entity_headers;
  std::string key = table_key(r.name);
  // Same rule as for viewports, but with no clearing of the table first.
  if (table.contains_key(key)) key = unique_table_key(table, key, r.handle);
  (void)table.insert(std::move(key), make_vp_entity_header_entry(r));
}

void TableCommit::commit(DimStyleRecord& r) { replace_at_end(document_.dim_styles, make_dim_style_entry(r, names_)); }

void TableCommit::commit(ViewRecord& r) { replace_at_end(document_.views, make_view_entry(r)); }

void TableCommit::commit(UcsRecord& r) { replace_at_end(document_.coordinate_systems, make_ucs_entry(r)); }

void TableCommit::commit(AppIdRecord& r) { replace_at_end(document_.app_ids, make_app_id_entry(r)); }

// An entity listed by more than one block ends up linked to the block read last.
void TableCommit::record_owned_entities() {
  for (const ParsedTableRecord& record : pending_) {
    const auto* block = std::get_if<BlockHeaderRecord>(&record);
    if (block == nullptr) continue;
    document_.block_entities.insert_or_assign(block->handle, block->owned_entity_handles);
    for (Handle entity : block->owned_entity_handles) owner_links_.insert_or_assign(entity, block->handle);
  }
}

}  // namespace quillmar
