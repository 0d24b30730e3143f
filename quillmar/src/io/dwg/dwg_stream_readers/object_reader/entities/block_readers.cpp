/*
 * Reads INSERT and MINSERT records and the name of BLOCK records, then builds the entities.
 * Geometry and counts come from the main stream and the block handle from the handle stream.
 * `build_minsert` reuses `build_insert` and then adds the grid counts and spacings, while BLOCK
 * and ENDBLK carry only the common data and, for BLOCK, the name.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/block_readers.hpp"

#include <utility>

namespace quillmar {

namespace {

// AC12 files store three BD. Later files store a two-bit code: 0 reads x as RD with y and z as DD
// defaulting to x, 1 fixes x at 1 with y and z defaulting to 1, 2 reads one RD for all three, and
// 3 reads nothing. For example, code 2 followed by 2.5 gives (2.5, 2.5, 2.5).
Vector3D read_insert_scale(BitReader& in, StreamReaderKind kind) {
  if (kind == StreamReaderKind::AC12) return in.read_3bd();
  switch (in.read_bb()) {
    case 0: {
      const double x = in.read_raw_double();
      const double y = in.read_bit_double_with_default(x);
      const double z = in.read_bit_double_with_default(x);
      return {x, y, z};
    }
    case 1: {
      const double y = in.read_bit_double_with_default(1.0);
      const double z = in.read_bit_double_with_default(1.0);
      return {1.0, y, z};
    }
    case 2: {
      const double x = in.read_raw_double();
      return {x, x, x};
    }
    default:
      return {1.0, 1.0, 1.0};
  }
}

}  // namespace

InsertRecord read_insert(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  InsertRecord r;
  r.insertion_point = in.read_3bd();
  r.scale = read_insert_scale(in, kind);
  r.rotation = in.read_bit_double();
  r.normal = in.read_3bd();  // three BD in every version
  r.has_attributes = in.read_bit();
  r.block_handle = read_handle_from_handle_stream(streams);
  return r;
}

MInsertRecord read_minsert(RecordStreams& streams, StreamReaderKind kind) {
  MInsertRecord r;
  r.insert = read_insert(streams, kind);
  BitReader& in = streams.main;
  if (r.insert.has_attributes && kind >= StreamReaderKind::AC18) in.read_bit_long();  // owned count
  r.column_count = in.read_bit_short();
  r.row_count = in.read_bit_short();
  r.column_spacing = in.read_bit_double();
  r.row_spacing = in.read_bit_double();
  return r;
}

std::string read_block_name(RecordStreams& streams) { return streams.read_text(); }

Insert build_insert(const InsertRecord& record, const NameLookups& lookups, EntityCommon common) {
  Insert insert(lookups.block_name(record.block_handle), record.insertion_point);
  insert.scale = {clamp_insert_scale(record.scale.x), clamp_insert_scale(record.scale.y),
                  clamp_insert_scale(record.scale.z)};
  insert.rotation = record.rotation;
  insert.normal = record.normal;
  return with_common(std::move(insert), std::move(common));
}

Insert build_minsert(const MInsertRecord& record, const NameLookups& lookups, EntityCommon common) {
  Insert insert = build_insert(record.insert, lookups, std::move(common));
  insert.column_spacing = record.column_spacing;
  insert.row_spacing = record.row_spacing;
  insert.column_count = record.column_count;
  insert.row_count = record.row_count;
  // This flag alone marks the entity as a MINSERT grid; `build_insert` leaves it false.
  insert.array_flag = true;
  return insert;
}

Block build_block(std::string name, EntityCommon common) {
  return with_common(Block(std::move(name)), std::move(common));
}

EndBlk build_endblk(EntityCommon common) { return with_common(EndBlk(), std::move(common)); }

}  // namespace quillmar
