#pragma once
// What every decode worker reads and nobody changes while records are decoded: the objects
// section, the drawing's class tables, the handle-to-name lookups of its table records and the
// block records that own entities by entity mode.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

// The drawing's class records by class number: class name ("AcDbLayout") and DXF name
// ("LAYOUT"). A later record with the same number replaces the earlier one.
struct ClassNameMaps {
  std::unordered_map<std::uint16_t, std::string> class_names;
  std::unordered_map<std::uint16_t, std::string> dxf_names;

  const std::string* class_name(std::uint16_t number) const;
  const std::string* dxf_name(std::uint16_t number) const;
};

// The class numbers whose class is an entity class.
using EntityClassSet = std::unordered_set<std::uint16_t>;

// One record to decode, as the catalogue found it.
struct RecordWorkItem {
  Handle handle = 0;
  std::int64_t stream_offset = 0;  // byte offset of the record in the objects section
  std::uint16_t raw_type = 0;      // the object type as stored (class numbers included)
  std::uint16_t type_code = 0;     // the dispatch key: class numbers of known classes mapped
  friend bool operator==(const RecordWorkItem&, const RecordWorkItem&) = default;
};

struct DecodeContext {
  const ObjectSectionReader& reader;
  const NameLookups& names;
  const EntityClassSet& entity_classes;
  const ClassNameMaps& classes;
  Handle model_space_block_handle = 0;
  Handle paper_space_block_handle = 0;
  // Handed to the LIGHT reader: the drawing's lighting units are international.
  bool lighting_units_international = false;

  DwgVersion version() const { return reader.version(); }
  StreamReaderKind stream_kind() const { return reader.stream_kind(); }
};

}  // namespace quillmar
