#pragma once
// The ACIS models that R2013 and later drawings keep outside their records, in the data-storage
// section "AcDb:AcDsPrototype_1b": the SAB files found there are bound to their 3DSOLID, REGION,
// BODY and SURFACE entities (by the storage's index records, else in order) and stored in each
// entity's ACIS data; the Document then gets an index of all SAB data and the section.
//
// Nothing here fails: a section without recognisable structure attaches nothing. Time and
// memory stay linear in the section whatever its index records say: every window of the
// section is searched at most once, and a SAB file is copied only into its entity.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "document/document.hpp"
#include "document/handle_hash.hpp"
#include "document/notifications.hpp"
#include "entities/acis/types.hpp"

namespace quillmar {

// One SAB file of the section and the entity it belongs to; the bytes are a view of the section.
struct SabBlob {
  Handle handle = 0;
  std::span<const std::uint8_t> bytes;
};

// The blobs in the order found.
using AcDsStorage = std::vector<SabBlob>;

using HandleSet = std::unordered_set<Handle, HandleHash>;

// Steps 1 and 2 of the attachment: the blobs found in `section` stored on their entities, then,
// when any was stored, the index in `Document.acds_entries`, the section in
// `Document.acds_section` and the Info notification "AcDs: attached {} SAB blob(s) to modeler
// entities". Returns the number of blobs stored.
std::uint64_t attach_acds_section(Document& document, std::vector<std::uint8_t> section,
                                  NotificationCollector& notifications);

// The blobs that the section's index records bind to handles. `wanted` are the handles of the
// modeler entities that wait for data: those whose index entry holds no SAB file may get the
// SAB files stored before the first data segment, when there are exactly as many.
AcDsStorage parse_acds_storage(std::span<const std::uint8_t> section, const HandleSet& wanted);
// The blobs would outlive a temporary section.
AcDsStorage parse_acds_storage(std::vector<std::uint8_t>&& section, const HandleSet& wanted) = delete;

// Empties `Document.pending_acis_handles`, then stores each blob on the entity with its handle.
// Returns the number stored.
std::uint64_t attach_sab_blobs_by_handle(Document& document, const AcDsStorage& storage);

// The SAB files of the section in order, each from its signature to its end marker.
std::vector<std::span<const std::uint8_t>> split_sab_files(std::span<const std::uint8_t> section);
std::vector<std::span<const std::uint8_t>> split_sab_files(std::vector<std::uint8_t>&& section) = delete;

// Gives the files to the pending handles in order (taking the list out of the Document), or,
// without pending handles, to the modeler entities in Document order. Returns the number stored.
std::uint64_t attach_sab_blobs_in_order(Document& document, const std::vector<std::span<const std::uint8_t>>& files);

// The first end marker (the 20-byte binary "End-of-ASM-data" name tags, or the text
// "End-of-ACIS-data") in [start, min(limit, size)): its position and length.
struct SabFileEnd {
  std::size_t position = 0;
  std::size_t length = 0;
  friend bool operator==(const SabFileEnd&, const SabFileEnd&) = default;
};
std::optional<SabFileEnd> find_sab_file_end(std::span<const std::uint8_t> bytes, std::size_t start, std::size_t limit);

// Stores the bytes (without blob page headers) as the SAB model of a 3DSOLID, REGION, BODY or
// SURFACE and gives a 3DSOLID, REGION or BODY whose point is (0, 0, 0) a point from the model.
// False for any other entity, which keeps nothing.
bool store_sab_data(Entity& entity, std::span<const std::uint8_t> bytes);

// The bytes without the 80-byte blob page headers embedded in them, stored as the model's SAB
// bytes (SAT text emptied, format version 2, binary).
void strip_blob_page_headers(AcisData& acis, std::span<const std::uint8_t> bytes);

}  // namespace quillmar
