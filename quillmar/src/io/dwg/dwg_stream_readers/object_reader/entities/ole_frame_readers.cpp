/*
 * Reads the OLEFRAME and OLE2FRAME records from the main stream and parses their counted data
 * bytes into a compound file. For an OLE2FRAME, read_ole2frame then passes the record to
 * take_ole_frame_header, which moves the bytes in front of the compound document out of the
 * compound file. Those bytes become a parsed header only when header_corners accepts them as a
 * rectangle; otherwise they become an unparsed one. build_ole2frame finally moves the record into
 * the entity and normalises the stored type.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/ole_frame_readers.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "io/dwg/byte_cursor.hpp"

namespace quillmar {

namespace {

// Equal within a millionth of the larger magnitude (plus one, for values near zero).
bool nearly_equal(double a, double b) {
  // Worked example: for 10 and 10.000001 the gap is 1e-6 and the bound is (10.000001 + 1) * 1e-6 ≈
  // 1.1e-5, so the values count as equal; for 10 and 10.5 the gap of 0.5 fails.
  return std::fabs(a - b) <= (std::max(std::fabs(a), std::fabs(b)) + 1.0) * 0.000001;
}

// The four corners of the header (upper-left, upper-right, lower-right, lower-left), or none
// when they do not bound an axis-parallel rectangle of finite values below 1e15.
std::optional<std::array<Vector3D, 4>> header_corners(std::span<const std::uint8_t> header) {
  std::array<double, 12> v{};
  for (std::size_t k = 0; k < v.size(); ++k) {
    // Offset 2 skips the header word, so the twelve reals fill bytes 2 to 97 and end exactly at
    // kOleFrameHeaderSize; the caller must have checked that at least 98 bytes exist.
    v[k] = std::bit_cast<double>(load_le<std::uint64_t>(header.data() + 2 + 8 * k));
    // A value of exactly 1e15 is rejected too, as is NaN or infinity.
    if (!std::isfinite(v[k]) || std::fabs(v[k]) >= 1e15) return std::nullopt;
  }
  const std::array<Vector3D, 4> p = {Vector3D{v[0], v[1], v[2]}, Vector3D{v[3], v[4], v[5]},
                                     Vector3D{v[6], v[7], v[8]}, Vector3D{v[9], v[10], v[11]}};
  // Only the two shared y values (top edge, bottom edge) and the two shared x values (left edge,
  // right edge) are compared; z and the ordering of the corners are not checked.
  if (!nearly_equal(p[0].y, p[1].y) || !nearly_equal(p[2].y, p[3].y) || !nearly_equal(p[0].x, p[3].x) ||
      !nearly_equal(p[1].x, p[2].x)) {
    return std::nullopt;
  }
  return p;
}

}  // namespace

OleFrame read_oleframe(RecordStreams& streams, StreamReaderKind kind) {
  OleFrame frame;
  frame.flags = streams.main.read_bit_short();
  // AC12 stores no mode, so mode keeps its default.
  if (kind != StreamReaderKind::AC12) frame.mode = streams.main.read_bit_short();
  frame.compound_file = parse_compound_file(streams.read_counted_bytes());
  return frame;
}

Ole2FrameRecord read_ole2frame(RecordStreams& streams, StreamReaderKind kind) {
  // Every kind other than AC12 is treated as R2000 or later.
  const bool r2000 = kind != StreamReaderKind::AC12;
  Ole2FrameRecord record;
  record.ole_type = streams.main.read_bit_short();
  if (r2000) record.mode = streams.main.read_bit_short();
  record.compound_file = parse_compound_file(streams.read_counted_bytes());
  // The trailing RC comes after the data bytes, so it has to be read after them.
  if (r2000) record.trailing_byte = streams.main.read_raw_char();
  // This must run after compound_file is set, because it takes its input from the compound file's
  // leading chunks.
  take_ole_frame_header(record);
  return record;
}

void take_ole_frame_header(Ole2FrameRecord& record) {
  std::vector<IndexedChunk>& leading = record.compound_file.leading_chunks;
  // With fewer than 98 leading bytes nothing moves, and the header keeps its default kind.
  if (indexed_chunks_size(leading) < kOleFrameHeaderSize) return;
  // Joins the chunks into one contiguous buffer so that header_corners can read it at fixed
  // offsets.
  const std::vector<std::uint8_t> prefix = join_indexed_chunks(leading);
  if (const auto corners = header_corners(prefix)) {
    OleFrameHeader::Parsed parsed;
    parsed.header_word = load_le<std::int16_t>(prefix.data());
    // Bytes past the 98-byte block are kept as the rest; for example, a 101-byte prefix leaves 3.
    parsed.rest = split_into_indexed_chunks(std::span(prefix).subspan(kOleFrameHeaderSize));
    record.header.kind = std::move(parsed);
    record.upper_left_corner = (*corners)[0];
    record.lower_right_corner = (*corners)[2];
    // Clearing the chunks keeps each leading byte in one place only: the header.
    leading.clear();
  } else {
    // std::exchange moves the chunks out and empties leading in one step; the corners keep their
    // defaults (1,1,0) and (0,0,0).
    record.header.kind = OleFrameHeader::Unparsed{std::exchange(leading, {})};
  }
}

Ole2Frame build_ole2frame(Ole2FrameRecord record, EntityCommon common) {
  Ole2Frame frame;
  frame.get_common_mut() = std::move(common);
  // For example, a stored 0 or 7 becomes 2.
  frame.ole_type = record.ole_type == 1 || record.ole_type == 3 ? record.ole_type : 2;
  frame.upper_left_corner = record.upper_left_corner;
  frame.lower_right_corner = record.lower_right_corner;
  frame.compound_file = std::move(record.compound_file);
  frame.header = std::move(record.header);
  frame.mode = record.mode;
  // Before R2000 the mode is 0, so this flag is false.
  frame.mode_is_one = record.mode == 1;
  frame.trailing_byte = record.trailing_byte;
  return frame;
}

}  // namespace quillmar
