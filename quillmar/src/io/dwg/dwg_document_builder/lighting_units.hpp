#pragma once
// Whether the drawing's lights use international units: a one-off look at its dictionaries before
// the records are decoded, since the LIGHT reader needs the answer.

#include <span>

#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_document_builder/record_catalogue.hpp"

namespace quillmar {

// True when a DICTIONARY entry named "LIGHTINGUNITS" (any letter case) names a DICTIONARYVAR
// whose value, white space trimmed, is "2". Records that cannot be opened are passed over
// silently: the decoding reports them.
bool scan_lighting_units(const ObjectSectionReader& reader, std::span<const RecordWorkItem> work_list);

}  // namespace quillmar
