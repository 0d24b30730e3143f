/*
 * Builds the ReadSummary of a finished read: counts taken from the Document itself (drawing
 * entities, objects, entries over ten tables, Error notifications) joined with the figures and
 * flags the reader passes in.
 */
#include "document/read_summary.hpp"

#include <limits>

#include "document/document.hpp"

namespace quillmar {

std::uint64_t count_drawing_entities(const Document& document) {
  std::uint64_t count = 0;
  for (const auto& entity : document.entities) {
    // Null entity slots are skipped.
    if (!entity) continue;
    const EntityKind kind = entity->kind();
    // The comparison adds 1 for each entity that is not a BLOCK or ENDBLK delimiter.
    count += kind != EntityKind::Block && kind != EntityKind::EndBlk;
  }
  return count;
}

ReadSummary ReadSummary::make(const Document& document, std::uint64_t sections_extracted,
                              std::uint64_t object_map_entries, std::uint64_t records_read,
                              std::uint64_t records_failed, bool objects_decoded, bool failsafe,
                              bool container_read, std::vector<Diagnostic> diagnostics) {
  ReadSummary summary;
  summary.version_name = std::string(quillmar::version_name(document.version));
  // The diagnostics are moved in as given; make neither caps nor reorders them.
  summary.diagnostics = std::move(diagnostics);
  summary.sections_extracted = sections_extracted;
  summary.object_map_entries = object_map_entries;
  summary.records_read = records_read;
  summary.records_failed = records_failed;

  summary.entity_count = count_drawing_entities(document);
  summary.object_count = document.objects.size();
  summary.table_entry_count = document.layers.size() + document.line_types.size() + document.text_styles.size() +
                              document.block_records.size() + document.dim_styles.size() +
                              document.app_ids.size() + document.views.size() + document.vports.size() +
                              document.coordinate_systems.size() + document.vp_entity_headers.size();

  std::uint64_t errors = 0;
  // Held errors are counted one by one; info messages add nothing.
  for (const auto& n : document.notifications.notifications()) errors += n.level == NotificationLevel::Error;
  const std::uint64_t dropped = document.notifications.dropped_error_count();
  // Adds the dropped errors with saturation: 2 held and 3 dropped give 5, and a sum past the
  // uint64 range stays at its largest value.
  summary.error_count = errors > std::numeric_limits<std::uint64_t>::max() - dropped
                            ? std::numeric_limits<std::uint64_t>::max()
                            : errors + dropped;

  summary.failsafe = failsafe;
  summary.objects_decoded = objects_decoded;
  summary.container_read = container_read;
  summary.reader_flag = document.reader_flag;
  return summary;
}

}  // namespace quillmar
