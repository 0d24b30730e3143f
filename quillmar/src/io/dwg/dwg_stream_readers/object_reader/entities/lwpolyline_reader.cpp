#include "io/dwg/dwg_stream_readers/object_reader/entities/lwpolyline_reader.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

namespace {

enum LwFlags : std::uint16_t {
  kHasNormal = 0x1,
  kHasThickness = 0x2,
  kHasConstantWidth = 0x4,
  kHasElevation = 0x8,
  kHasBulges = 0x10,
  kHasWidths = 0x20,
  kPlinegen = 0x100,
  kClosed = 0x200,
  kHasVertexIds = 0x400,
};

// The smallest a point can be: a later compressed point is two DD of code 00 (2 bits each); a
// raw point is two RD.
constexpr std::uint64_t kMinCompressedPointBits = 4;
constexpr std::uint64_t kRawPointBits = 128;

}  // namespace

LwPolylineRecord read_lwpolyline(RecordStreams& streams, StreamReaderKind kind, bool raw_points) {
  BitReader& in = streams.main;
  LwPolylineRecord r;
  const std::uint16_t flags = in.read_bit_short();
  r.flags = static_cast<std::int16_t>(flags);
  if (flags & kHasConstantWidth) r.constant_width = in.read_bit_double();
  if (flags & kHasElevation) r.elevation = in.read_bit_double();
  if (flags & kHasThickness) r.thickness = in.read_bit_double();
  if (flags & kHasNormal) r.normal = in.read_3bd();

  const std::size_t point_count = clamp_entity_count(in.read_bit_long());
  const std::size_t bulge_count = (flags & kHasBulges) ? clamp_entity_count(in.read_bit_long()) : 0;
  const std::size_t id_count = (flags & kHasVertexIds) ? clamp_entity_count(in.read_bit_long()) : 0;
  const std::size_t width_count = (flags & kHasWidths) ? clamp_entity_count(in.read_bit_long()) : 0;

  const bool compressed = kind != StreamReaderKind::AC12 && !raw_points;
  const std::size_t n = items_in_data(in, point_count, compressed ? kMinCompressedPointBits : kRawPointBits);
  r.vertices.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vector2D& p = r.vertices[i].location;
    if (compressed && i > 0) {
      const Vector2D& previous = r.vertices[i - 1].location;
      p.x = in.read_bit_double_with_default(previous.x);
      p.y = in.read_bit_double_with_default(previous.y);
    } else {
      p.x = in.read_raw_double();
      p.y = in.read_raw_double();
    }
  }
  // The points cut off lie past the end: so does everything after them.
  if (n < point_count) skip_to_end(in);

  for (std::size_t i = 0; i < bulge_count && i < n; ++i) r.vertices[i].bulge = in.read_bit_double();
  // Ids are read to the end of their count whatever the point count; only the first n are kept.
  for (std::size_t i = 0; i < id_count; ++i) {
    const std::int32_t id = in.read_bit_long();
    if (i < n) r.vertices[i].id = id;
    if (in.is_at_end() && i >= n) break;  // the rest reads as zeros and is dropped
  }
  for (std::size_t i = 0; i < width_count && i < n; ++i) {
    r.vertices[i].start_width = in.read_bit_double();
    r.vertices[i].end_width = in.read_bit_double();
  }
  return r;
}

LwPolyline build_lwpolyline(LwPolylineRecord record, EntityCommon common) {
  LwPolyline p;
  p.vertices = std::move(record.vertices);
  p.constant_width = record.constant_width;
  p.elevation = record.elevation;
  p.thickness = record.thickness;
  p.normal = record.normal;
  const auto flags = static_cast<std::uint16_t>(record.flags);
  p.closed = (flags & kClosed) != 0;
  p.plinegen = (flags & kPlinegen) != 0;
  return with_common(std::move(p), std::move(common));
}

}  // namespace quillmar
