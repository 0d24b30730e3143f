#pragma once
// Whether the drawing's lights use international units: a one-off look at its dictionaries before
// the records are decoded, since the LIGHT reader needs the answer.

#include <span>
#include <string>
#include <vector>

#include "document/handle_hash.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_document_builder/record_catalogue.hpp"
#include "objects/dictionary.hpp"

namespace quillmar {

// What the scan has gathered: each DICTIONARYVAR's value under its handle, and the entries of
// every DICTIONARY in file order.
struct LightingUnitsScan {
  HandleMap<std::string> values;
  std::vector<DictionaryEntry> entries;
};

// Reads one DICTIONARY or DICTIONARYVAR record (opened, `item` its work item) into the scan.
void scan_lighting_record(const ObjectSectionReader& reader, const RecordWorkItem& item, RecordStreams& streams,
                          LightingUnitsScan& scan);

// True when a DICTIONARY entry named "LIGHTINGUNITS" (any letter case) names a DICTIONARYVAR
// whose value, white space trimmed, is "2". A record that cannot be opened, or whose reading
// throws, is passed over silently, as the decoding guards its records: the decoding reports it.
// `scan_record` reads one record; tests put a failing one in its place.
using LightingRecordScanner = void (*)(const ObjectSectionReader&, const RecordWorkItem&, RecordStreams&,
                                       LightingUnitsScan&);
bool scan_lighting_units(const ObjectSectionReader& reader, std::span<const RecordWorkItem> work_list,
                         LightingRecordScanner scan_record = scan_lighting_record);

}  // namespace quillmar
