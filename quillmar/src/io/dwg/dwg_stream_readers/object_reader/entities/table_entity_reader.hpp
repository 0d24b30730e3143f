#pragma once
// Reader of ACAD_TABLE records and the building of their `AcadTable`. A table record is a block
// reference (the insert part) that carries a table. From R2010 the table is an embedded table
// content framed by a few header and break fields; before R2010 the record holds column widths,
// row heights, cells with their contents and overrides, and the overrides of the table style.
// Both layouts end in the same table model. The reader keeps no state and never fails.

#include <cstdint>
#include <optional>
#include <vector>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "entities/acad_table.hpp"
#include "entities/entity_common.hpp"
#include "entities/table_content.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/block_readers.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct TableEntityRecord {
  InsertRecord insert;
  // R2010+.
  std::uint8_t header_byte = 0;
  Handle header_handle = 0;
  std::uint32_t header_long = 0;
  std::uint32_t header_flag = 0;  // a B in R2010, a BL from R2013
  // The embedded content from R2010; before R2010 only the columns, the rows and the table style
  // handle, read by the record itself.
  TableContent content;
  std::uint16_t post_content_value = 0;  // R2010+
  std::int32_t table_value_flag = 0;     // before R2010
  Vector3D horizontal_direction;
  // R2010+ break data.
  std::uint32_t break_option_flags = 0;
  std::uint32_t break_flow_direction = 0;
  double break_spacing = 0.0;
  std::vector<TableBreakHeight> break_heights;
  std::vector<TableBreakRow> break_row_ranges;
  // Before R2010, each when the record flags it.
  std::optional<TableOverrides> table_overrides;
  std::optional<TableBorderColorOverrides> border_color_overrides;
  std::optional<TableBorderLineWeightOverrides> border_line_weight_overrides;
  std::optional<TableBorderVisibilityOverrides> border_visibility_overrides;
};

TableEntityRecord read_table_entity(RecordStreams& streams, StreamReaderKind kind, DwgVersion version);

// The entity: a default 3 x 3 table with the record's common data, placement, content (its rows
// and columns replace the default ones), break data, header values and overrides. The insert
// part's scale, rotation and attribute flag are not kept.
AcadTable build_acad_table(TableEntityRecord record, EntityCommon common);

}  // namespace quillmar
