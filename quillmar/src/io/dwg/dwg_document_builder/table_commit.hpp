#pragma once
// From table records read to table entries: the handle-to-name lookups the later phases use,
// the two control objects that carry data, and the commit of every other record into its
// table in reading order, with the rules for names that are already taken.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.hpp"
#include "io/dwg/dwg_document_builder/table_records/parsed_table_record.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "util/format.hpp"

namespace quillmar {

// Entity handle -> the block record whose BLOCK_HEADER lists it as owned.
using OwnerLinks = HandleMap<Handle>;

// A key for an entry whose upper-cased name `key` is taken: `key`, a NUL, then the handle in
// upper-case hexadecimal (the table's entry count in decimal when the handle is 0); when that
// is taken too, `key`, a NUL, the handle in decimal, "-" and 1, 2, 3, ... until one is free.
template <class E>
std::string unique_table_key(const Table<E>& table, std::string_view key, Handle handle) {
  std::string base(key);
  base += '\0';
  std::string candidate = base + (handle != 0 ? format_hex(handle).substr(2) : std::to_string(table.size()));
  // At most size + 1 candidates can be tried before one is free.
  for (std::uint64_t n = 1; table.contains_key(candidate); ++n) {
    candidate = base + std::to_string(handle) + "-" + std::to_string(n);
  }
  return candidate;
}

class TableCommit {
 public:
  explicit TableCommit(Document& document) : document_(document) {}

  // Takes one record as read: names go into the lookups, BLOCK_CONTROL and VP_ENT_HDR_CTRL
  // are applied at once, every other record waits for the commit.
  void record_table_names(ParsedTableRecord record);

  // Commits the waiting records in reading order, once, after the last table record: block
  // names made unique, the default model and paper space removed, each record into its
  // table, then the owned-entity lists of the block records.
  void commit_table_records();

  const NameLookups& names() const { return names_; }
  NameLookups take_names() { return std::move(names_); }
  const OwnerLinks& owner_links() const { return owner_links_; }
  OwnerLinks take_owner_links() { return std::move(owner_links_); }
  // Records waiting for (or done with) the commit: the "tables" figure of the first pass.
  std::size_t pending_count() const { return pending_.size(); }

  // Gives every block record of a name group but one a new name (the old name and a counter).
  // Names are grouped by the tables' key, so names that differ only in letter case are told
  // apart too and no block definition is lost to the table.
  void rename_duplicate_blocks();

  // A layer whose name lost its " @ digits" ending takes its name as read again when the
  // shorter name is the name of another layer record: the shortening must not merge two
  // layers of the drawing into one.
  void keep_clashing_layer_names();

 private:
  void commit(BlockHeaderRecord& record);
  void commit(LayerRecord& record);
  void commit(LinetypeRecord& record);
  void commit(TextStyleRecord& record);
  void commit(VPortRecord& record);
  void commit(VpEntityHeaderRecord& record);
  void commit(DimStyleRecord& record);
  void commit(ViewRecord& record);
  void commit(UcsRecord& record);
  void commit(AppIdRecord& record);
  void commit(BlockControlRecord&) {}
  void commit(VpEntityHeaderControlRecord&) {}
  void record_owned_entities();

  Document& document_;
  NameLookups names_;
  std::vector<ParsedTableRecord> pending_;
  OwnerLinks owner_links_;
  std::optional<Handle> transparency_app_;
  bool vports_cleared_ = false;
};

}  // namespace quillmar
