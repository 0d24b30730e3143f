/*
 * Reads a LEADER record from the main stream in stored order and its two handles from the handle
 * stream, then turns the record into a Leader. read_leader gates each optional field by reader
 * kind or version. build_leader relies on those gates, because fields a version never stores stay
 * zero or false in the record.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/leader_reader.hpp"

#include <utility>

namespace quillmar {
namespace {

// The fewest bits a 3BD takes: three BD of a two-bit code.
constexpr std::uint64_t kMin3bdBits = 6;

}  // namespace

LeaderRecord read_leader(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  BitReader& in = streams.main;
  // The AC12 reader kind marks R13 and R14 records, which carry extra fields.
  const bool r13_r14 = kind == StreamReaderKind::AC12;
  LeaderRecord r;
  r.reserved_bit = in.read_bit();
  r.annotation_type = in.read_bit_short();
  r.path_type = in.read_bit_short();
  const std::size_t count = clamp_entity_count(in.read_bit_long());
  // A point can take no fewer than six bits, so a claim of 100000 with 60 bits left yields at most
  // 10 points; reserving n instead of count keeps a huge claim from allocating.
  const std::size_t n = items_in_data(in, count, kMin3bdBits);
  r.points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) r.points.push_back(in.read_3bd());
  // After a cut point list the stream is moved to its end; the tests expect every later field to
  // read as zero.
  if (n < count) skip_to_end(in);
  r.origin = in.read_3bd();
  r.normal = in.read_3bd();
  r.x_direction = in.read_3bd();
  r.block_offset = in.read_3bd();
  if (version >= DwgVersion::AC1014) r.end_point_projection = in.read_3bd();
  if (r13_r14) r.dimension_gap = in.read_bit_double();
  // AC1021 is the last version with the annotation box; has_annotation_size lets build_leader keep
  // Leader's defaults when the box is absent.
  if (version <= DwgVersion::AC1021) {
    r.has_annotation_size = true;
    r.annotation_height = in.read_bit_double();
    r.annotation_width = in.read_bit_double();
  }
  r.hookline_direction = in.read_bit();
  r.arrowhead_on = in.read_bit();
  if (r13_r14) {
    r.arrowhead_type = in.read_bit_short();
    r.arrowhead_size = in.read_bit_double();
    r.tail_bits[0] = in.read_bit();
    r.tail_bits[1] = in.read_bit();
    r.short_value_1 = in.read_bit_short();
    r.short_value_2 = in.read_bit_short();
    r.tail_bits[2] = in.read_bit();
    r.tail_bits[3] = in.read_bit();
  } else {
    r.short_value_1 = in.read_bit_short();
    r.tail_bits[2] = in.read_bit();
    r.tail_bits[3] = in.read_bit();
  }
  // The annotation handle comes first, then the dimension style; this order must match the handle
  // stream.
  r.associated_annotation = read_handle_from_handle_stream(streams);
  r.dimension_style_handle = read_handle_from_handle_stream(streams);
  return r;
}

Leader build_leader(LeaderRecord record, EntityCommon common, StreamReaderKind kind, const NameLookups& names) {
  Leader l;
  l.dimension_style_name = names.dimension_style_name(record.dimension_style_handle);
  l.vertices = std::move(record.points);
  if (record.has_annotation_size) {
    l.text_height = record.annotation_height;
    l.text_width = record.annotation_width;
  }
  l.annotation_handle = record.associated_annotation;
  l.normal = record.normal;
  l.horizontal_direction = record.x_direction;
  l.block_offset = record.block_offset;
  l.annotation_offset = record.end_point_projection;
  l.origin = record.origin;
  l.dimension_gap = record.dimension_gap;
  l.arrowhead_size = record.arrowhead_size;
  l.arrowhead_type = record.arrowhead_type;
  l.byblock_color = record.short_value_2;
  l.extra_short = record.short_value_1;
  l.arrowhead_on = record.arrowhead_on;
  l.spline_path = record.path_type == 1;
  l.hookline_on_x_direction = record.hookline_direction;
  l.leading_flag = record.reserved_bit;
  l.extra_flags = record.tail_bits;
  // Types 0 to 3 are kept and any other value becomes 0: 3 stays 3, 4 becomes 0.
  l.annotation_type = record.annotation_type < 4 ? static_cast<std::uint8_t>(record.annotation_type) : 0;
  // Only R13 and R14 records supply arrowhead_type: 8 and 9 set this flag, 7 does not.
  l.arrowhead_type_bit3 = kind == StreamReaderKind::AC12 && (record.arrowhead_type & 0x08) != 0;
  return with_common(std::move(l), std::move(common));
}

}  // namespace quillmar
