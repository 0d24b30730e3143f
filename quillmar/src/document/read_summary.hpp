#pragma once
// What a read returns beside the document: the version, every diagnostic and a few counts.

#include <cstdint>
#include <string>
#include <vector>

#include "document/notifications.hpp"

namespace quillmar {

class Document;

// The drawing's entities other than BLOCK and ENDBLK.
std::uint64_t count_drawing_entities(const Document& document);

struct ReadSummary {
  std::string version_name;
  std::vector<Diagnostic> diagnostics;
  std::uint64_t sections_extracted = 0;   // of "AcDb:Handles" and "AcDb:AcDbObjects": 0, 1 or 2
  std::uint64_t object_map_entries = 0;   // 0 when "AcDb:Handles" failed
  std::uint64_t records_read = 0;         // decoded by the document builder
  std::uint64_t records_failed = 0;
  std::uint64_t entity_count = 0;         // entities other than BLOCK and ENDBLK
  std::uint64_t object_count = 0;
  std::uint64_t table_entry_count = 0;    // over the ten tables
  std::uint64_t error_count = 0;          // Error notifications held and dropped
  bool failsafe = false;
  bool objects_decoded = false;           // the objects section reached the builder
  bool container_read = false;            // false for the fallback document of a failsafe read
  std::uint8_t reader_flag = 0;           // the document's reader_flag

  // Computes the counts from the finished document and keeps the reader's values as given.
  static ReadSummary make(const Document& document, std::uint64_t sections_extracted,
                          std::uint64_t object_map_entries, std::uint64_t records_read,
                          std::uint64_t records_failed, bool objects_decoded, bool failsafe,
                          bool container_read, std::vector<Diagnostic> diagnostics);
};

}  // namespace quillmar
