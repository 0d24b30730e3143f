#pragma once
// The record catalogue: for every handle of the object map, where its record lies and what
// type it is, read from the record's first bytes only. The builder makes its work list from it:
// table records for the first pass, everything else for the parallel decoding.

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "document/handle.hpp"
#include "io/dwg/dwg_document_builder/class_type_map.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"

namespace quillmar {

// One record to decode.
struct RecordWorkItem {
  Handle handle = 0;
  std::int64_t stream_offset = 0;  // byte offset of the record in the objects section
  std::uint16_t raw_type = 0;      // the object type as stored (class numbers included)
  RecordTypeCode type_code = 0;
  friend bool operator==(const RecordWorkItem&, const RecordWorkItem&) = default;
};

enum class CatalogFailure : std::uint8_t {
  MissingOffset,   // the object map has no offset for the handle
  NegativeOffset,  // the offset is below 0
  TypeUnreadable,  // offset past the section, body size 0, or body starting past the end
};

struct CatalogFailed {
  Handle handle = 0;
  CatalogFailure failure = CatalogFailure::MissingOffset;
  // NegativeOffset: the offset; TypeUnreadable: the record's offset (the only failure whose
  // diagnostic carries an offset).
  std::int64_t offset = 0;
  friend bool operator==(const CatalogFailed&, const CatalogFailed&) = default;
};

// Ok (a work item) or Failed.
using CatalogEntry = std::variant<RecordWorkItem, CatalogFailed>;

// Catalogues one handle.
CatalogEntry catalog_record(Handle handle, const ObjectSectionReader& reader, const ClassTypeMap& types);

// One entry per handle, in the order of `handles`, catalogued on the shared worker pool. Never
// fails as a whole.
std::vector<CatalogEntry> catalog_records(std::span<const Handle> handles, const ObjectSectionReader& reader,
                                          const ClassTypeMap& types);

}  // namespace quillmar
