#pragma once
// Readers of block references, INSERT (7, and the view-representation block-reference class)
// and MINSERT (8), and of the block delimiters BLOCK (4) and ENDBLK (5). A reference names its
// block by the handle of a block record; building the entity turns that handle into the name.

#include <cstdint>
#include <string>

#include "document/handle.hpp"
#include "entities/block_insert.hpp"
#include "entities/entity_common.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct InsertRecord {
  Vector3D insertion_point;
  Vector3D scale;  // as read, not yet clamped
  double rotation = 0.0;
  Vector3D normal;
  Handle block_handle = 0;
  bool has_attributes = false;  // not kept by the entity
  friend bool operator==(const InsertRecord&, const InsertRecord&) = default;
};

struct MInsertRecord {
  double column_spacing = 0.0;
  double row_spacing = 0.0;
  InsertRecord insert;
  std::uint16_t column_count = 0;
  std::uint16_t row_count = 0;
  friend bool operator==(const MInsertRecord&, const MInsertRecord&) = default;
};

InsertRecord read_insert(RecordStreams& streams, StreamReaderKind kind);
// From R2004 a MINSERT with attributes carries the count of its owned ATTRIB records behind the
// has-attributes bit, as POLYLINE records carry theirs; it is read and dropped.
MInsertRecord read_minsert(RecordStreams& streams, StreamReaderKind kind);
// The one value of a BLOCK record: the block's name.
std::string read_block_name(RecordStreams& streams);

// The entities. The block name comes from the lookups ("*U" and the decimal handle when the
// block record is unknown); each scale factor is clamped (`clamp_insert_scale`). The extra
// handle of view-representation references is the caller's to read and store.
Insert build_insert(const InsertRecord& record, const NameLookups& lookups, EntityCommon common);
Insert build_minsert(const MInsertRecord& record, const NameLookups& lookups, EntityCommon common);
// The base point and the further texts stay at their defaults: the record carries only the name.
Block build_block(std::string name, EntityCommon common);
EndBlk build_endblk(EntityCommon common);

}  // namespace quillmar
