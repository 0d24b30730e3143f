#pragma once
// Readers of the two records that embed an OLE object: OLEFRAME (43, the older form) and
// OLE2FRAME (74). Both hold a run of data bytes with an OLE2 compound file in it; the readers
// keep the compound file parsed, not the bytes. An OLE2FRAME's bytes may begin with a 98-byte
// block that places the frame in the drawing.

#include <cstdint>

#include "compound_file/compound_file.hpp"
#include "entities/entity_common.hpp"
#include "entities/ole2frame.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// The size of the block in front of an OLE2FRAME's compound document: a 16-bit word and twelve
// 64-bit reals.
inline constexpr std::size_t kOleFrameHeaderSize = 98;

// BS flags, the R2000+ BS mode, then the data bytes (a BL count, cut to the bytes the record
// holds) as a compound file.
OleFrame read_oleframe(RecordStreams& streams, StreamReaderKind kind);

struct Ole2FrameRecord {
  std::uint16_t ole_type = 0;  // as stored
  std::uint16_t mode = 0;      // R2000 and later; 0 before
  CompoundFile compound_file;  // without the bytes that moved into `header`
  OleFrameHeader header;
  Vector3D upper_left_corner{1.0, 1.0, 0.0};  // from a parsed header only
  Vector3D lower_right_corner{0.0, 0.0, 0.0};
  std::uint8_t trailing_byte = 0;  // R2000 and later; 0 before
};

// BS type, the R2000+ BS mode, the data bytes (a BL count, cut to the bytes the record holds),
// the R2000+ RC after them. The bytes in front of the compound document become the header.
Ole2FrameRecord read_ole2frame(RecordStreams& streams, StreamReaderKind kind);

// Sorts the bytes in front of a compound document: fewer than 98 stay in the compound file;
// otherwise they move into a parsed header when their twelve reals form an axis-parallel
// rectangle of finite values below 1e15 (the corners then come from it), else into an unparsed
// one.
void take_ole_frame_header(Ole2FrameRecord& record);

// The OLE2FRAME entity of a record: a stored type other than 1 or 3 becomes 2.
Ole2Frame build_ole2frame(Ole2FrameRecord record, EntityCommon common);

}  // namespace quillmar
