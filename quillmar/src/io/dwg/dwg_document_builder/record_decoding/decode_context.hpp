#pragma once
// What every decode worker reads and nobody changes while records are decoded: the objects
// section, the drawing's class tables, the handle-to-name lookups of its table records and the
// block records that own entities by entity mode.

#include <cstdint>
#include <string>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_document_builder/class_type_map.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_document_builder/record_catalogue.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

// The class and DXF names of a class number, or null when the drawing has no such class.
const std::string* find_class_name(const ClassNameMaps& classes, std::uint16_t number);
const std::string* find_dxf_name(const ClassNameMaps& classes, std::uint16_t number);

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
