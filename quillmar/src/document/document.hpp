#pragma once
// The whole drawing in memory.
//
// A default-constructed Document is a new drawing: header defaults, the standard contents of
// every drawing (tables, styles, model and paper space, dictionaries, classes) and the handle
// counter just past them. The reader fills it; the converter reads it. It belongs to one thread
// at a time; its entities are shared values copied on write (find_entity_mut), so other
// holders never see a change.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <tsl/ordered_map.h>

#include "classes/class_collection.hpp"
#include "document/dwg_version.hpp"
#include "document/entries/app_id.hpp"
#include "document/entries/block_record.hpp"
#include "document/entries/dim_style.hpp"
#include "document/entries/layer.hpp"
#include "document/entries/line_type.hpp"
#include "document/entries/text_style.hpp"
#include "document/entries/ucs.hpp"
#include "document/entries/view.hpp"
#include "document/entries/vp_entity_header.hpp"
#include "document/entries/vport.hpp"
#include "document/flat_handle_map.hpp"
#include "document/handle.hpp"
#include "document/handle_hash.hpp"
#include "document/header_variables.hpp"
#include "document/notifications.hpp"
#include "document/preview_image.hpp"
#include "document/side_records.hpp"
#include "document/summary_info.hpp"
#include "document/table.hpp"
#include "entities/entity.hpp"
#include "entities/raw_eed_block.hpp"
#include "objects/block_visibility_parameter.hpp"
#include "objects/object.hpp"
#include "objects/section_view_style_summary.hpp"

namespace quillmar {

// The identity under which the per-thread edit-journal registry knows a Document. A copy is a
// new drawing with an identity of its own; a move hands the identity over.
class DocumentId {
 public:
  DocumentId() noexcept : value_(next()) {}
  DocumentId(const DocumentId&) noexcept : value_(next()) {}
  DocumentId(DocumentId&& other) noexcept : value_(other.value_) { other.value_ = next(); }
  DocumentId& operator=(const DocumentId&) noexcept { return *this; }
  DocumentId& operator=(DocumentId&& other) noexcept {
    if (this != &other) {
      value_ = other.value_;
      other.value_ = next();
    }
    return *this;
  }
  std::uint64_t value() const noexcept { return value_; }

 private:
  static std::uint64_t next() noexcept;
  std::uint64_t value_;
};

class Document {
 public:
  // The first handle the allocator gives out in a new drawing; 1 to 15 stay free for the fixed
  // control objects and the named-object dictionary.
  static constexpr Handle kFirstFreeHandle = 16;

  // A new drawing with its standard contents.
  Document();
  static Document make() { return Document(); }

  // Tag for the bare drawing: header defaults, empty tables, classes and maps, the counter at
  // 16, and none of the standard contents.
  struct Bare {};
  explicit Document(Bare);

  HeaderVariables header;
  Table<Layer> layers;
  Table<LineType> line_types;
  Table<TextStyle> text_styles;
  Table<BlockRecord> block_records;
  Table<DimStyle> dim_styles;
  Table<AppId> app_ids;
  Table<View> views;
  Table<VPort> vports;
  Table<Ucs> coordinate_systems;
  Table<VpEntityHeader> vp_entity_headers;
  // The entry handles that the file's viewport-entity-header control object lists, in order.
  std::vector<Handle> vp_entity_header_control_entries;
  ClassCollection classes;
  NotificationCollector notifications;
  // Every entity in insertion order, shared; change one only through find_entity_mut.
  std::vector<SharedEntity> entities;
  SummaryInfo summary_info;
  // Modeler entities still waiting for ACIS data from the AcDs section, ascending.
  std::vector<Handle> pending_acis_handles;
  // The ACIS blobs attached from the AcDs section, by entity handle ascending.
  std::vector<AcdsEntry> acds_entries;
  // Owners of "ACDBVIEWREPSECTIONDEFINITION" objects, each non-zero owner once.
  std::vector<Handle> section_definition_owners;
  std::optional<PreviewImage> preview;
  // Position in `entities` of the entity with each registered handle.
  FlatHandleMap<std::uint64_t> entity_index;
  // Every non-graphical object by handle, walked in insertion order.
  tsl::ordered_map<Handle, Object, HandleHash> objects;
  // Annotation-scale context-data record -> the further handle its reader reports (non-zero).
  HandleMap<Handle> context_data_handles;
  // "BLOCKREPRESENTATION" record -> the handle it holds.
  HandleMap<Handle> block_representations;
  HandleMap<FieldSummary> field_summaries;
  HandleMap<LineStyleName> line_style_names;
  HandleMap<LineStyleComposition> line_style_compositions;
  // Raw extended data of non-graphical objects (entities keep theirs in EntityCommon).
  HandleMap<std::vector<RawEedBlock>> object_extended_data;
  HandleMap<Handle> object_xdictionaries;
  HandleMap<std::vector<Handle>> object_reactors;
  // Dynamic-block and evaluation-graph objects -> their leading handle list, trailing zeros cut.
  HandleMap<std::vector<Handle>> eval_graph_handle_lists;
  // A copy of every BLOCKVISIBILITYPARAMETER object.
  HandleMap<BlockVisibilityParameter> visibility_parameters;
  // View-representation objects -> the handles they list (at most 20, trailing zeros cut).
  HandleMap<std::vector<Handle>> view_rep_handles;
  // Block record -> the entity handles its BLOCK_HEADER record names as owned, in file order.
  HandleMap<std::vector<Handle>> block_entities;
  // The "AcDb:AcDsPrototype_1b" bytes when ACIS data was attached from them.
  std::shared_ptr<const std::vector<std::uint8_t>> acds_section;
  // The summary of the first section view style read.
  std::optional<SectionViewStyleSummary> section_view_style;
  // Bytes handed through the reader unchanged; nothing interprets them.
  std::optional<std::vector<std::uint8_t>> passthrough_bytes;
  // The handle allocator's counter.
  std::uint64_t next_handle = kFirstFreeHandle;
  // The version of the file read (AC1032 in a new drawing, Unknown for an unrecognised tag).
  DwgVersion version = DwgVersion::AC1032;
  // The version code as the reader found it; 0xFF until a file is read.
  std::uint8_t source_version = 0xFF;
  // Set by the reader when it creates the drawing: the file header's maintenance version. The
  // read summary copies it.
  std::uint8_t reader_flag = 0;

  // A fresh handle: the larger of `next_handle` and `header.handle_seed`, after which both
  // counters stand one past it. Handle 0 and handles colliding through wrap-around are never
  // given out; see allocate_handles.
  Handle allocate_handle() { return allocate_handles(1); }

  // `count` (at least 1) consecutive fresh handles; returns the first. Normally they start at
  // the larger of the two counters, and both counters end one past the last. When the counters
  // cannot be trusted -- below 16 (wrapped or never set) or too close to 2^64 - 1 to hold
  // `count` handles without wrapping -- the allocator restarts them at the start of the widest
  // run of handles that nothing in the drawing holds (entities, objects, table records with
  // their BLOCK/ENDBLK handles, table control handles and the header's references), between
  // 16 and 2^64 - 2. With n handles held, that run is at least 2^64 / (n + 2) long.
  Handle allocate_handles(std::uint64_t count);

  // The entity registered under `handle`, or null.
  const Entity* find_entity(Handle handle) const;
  // The entity registered under `handle` ready for change, or null. A value that anything
  // else shares (including the calling thread's edit journal, which keeps the value as it was
  // before its first change) is copied first.
  Entity* find_entity_mut(Handle handle);

  // Appends a shared entity and registers its handle (when non-zero) at the new position.
  void add_entity(SharedEntity entity);

  // Builds the standard contents; called by the constructor on a bare drawing.
  void add_default_contents();

  std::uint64_t id() const noexcept { return id_.value(); }

 private:
  Handle rebase_handle_counter(std::uint64_t count);

  DocumentId id_;
};

}  // namespace quillmar
