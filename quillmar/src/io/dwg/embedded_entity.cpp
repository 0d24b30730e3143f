/*
 * Turns the bits of an entity stored inside another record into an EmbeddedEntity.
 * `read_embedded_entity_bits` copies the bits out of the enclosing stream into bytes and passes
 * them to `read_embedded_entity`. That function picks a reader by the low 16 bits of the type code
 * and runs it over a fresh RecordStreams that holds only `main`. The file also reads the BD
 * matrices and sweep options stored next to such entities.
 */
#include "io/dwg/embedded_entity.hpp"

#include <algorithm>
#include <utility>

#include "entities/entity_common.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/curve_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/lwpolyline_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/spline_reader.hpp"

namespace quillmar {

std::optional<EmbeddedEntity> read_embedded_entity_bits(BitReader& main, std::uint32_t type_code,
                                                        std::uint64_t bit_count, StreamReaderKind kind,
                                                        DwgVersion version) {
  // Returns before any read, so a zero count leaves `main` where it was.
  if (bit_count == 0) return std::nullopt;
  std::vector<std::uint8_t> bytes((bit_count + 7) / 8, 0);
  std::uint64_t i = 0;
  // Whole bytes first, then the last few bits; reads past the end give zeros.
  for (; i + 8 <= bit_count; i += 8) bytes[i / 8] = main.read_raw_char();
  if (i < bit_count) {
    const auto rest = static_cast<unsigned>(bit_count - i);
    // Example: 13 bits take one whole byte, then 5 bits shifted left by 3 into the top of the
    // second byte.
    bytes[i / 8] = static_cast<std::uint8_t>(main.read_bits(rest) << (8 - rest));
  }
  // A type code of 0 has already consumed its bits here before it is refused.
  return read_embedded_entity(type_code, bit_count, std::move(bytes), kind, version);
}

std::optional<EmbeddedEntity> read_embedded_entity(std::uint32_t type_code, std::uint64_t bit_count,
                                                   std::vector<std::uint8_t> bytes, StreamReaderKind kind,
                                                   DwgVersion version) {
  if (type_code == 0 || bit_count == 0) return std::nullopt;
  const std::uint64_t whole = (bit_count + 7) / 8;
  // Longer input is trimmed to ceil(bit_count / 8) bytes; shorter input is kept as it is.
  if (bytes.size() > whole) bytes.resize(static_cast<std::size_t>(whole));
  // Only the low 16 bits choose the reader, so 65536 + 19 reads as a line, while `Unknown` keeps
  // the whole code.
  const auto type = static_cast<std::uint16_t>(type_code & 0xFFFF);
  switch (type) {
    case 27: case 19: case 17: case 18: case 35: case 36: case 77: case 40: case 41: break;
    default:
      return EmbeddedEntity{EmbeddedEntity::Unknown{std::move(bytes), bit_count, type_code}};
  }

  RecordStreams streams;
  streams.main = BitReader(make_shared_bytes(std::move(bytes)), version, TextEncoding::Windows1252);
  streams.version_code = version;
  streams.text_encoding = TextEncoding::Windows1252;
  streams.own_handle = 0;
  streams.handle_stream_start = 0;
  // With both ends at 0, `bytes_left_in_data()` is 0 here. With no handle or text stream, any
  // reference or text comes from `main`, and references resolve against handle 0.
  streams.data_end = 0;

  switch (type) {
    case 27: return EmbeddedEntity{build_point(read_point(streams, kind), EntityCommon{})};
    // Embedded lines store six plain BD whatever the version.
    case 19: return EmbeddedEntity{build_line(read_line(streams, StreamReaderKind::AC12), EntityCommon{})};
    case 17: return EmbeddedEntity{build_arc(read_arc(streams, kind), EntityCommon{})};
    case 18: return EmbeddedEntity{build_circle(read_circle(streams, kind), EntityCommon{})};
    case 35: return EmbeddedEntity{build_ellipse(read_ellipse(streams, kind), EntityCommon{})};
    case 36: return EmbeddedEntity{build_spline(read_spline(streams, version), EntityCommon{})};
    // Embedded polylines store every vertex as two RD.
    case 77: return EmbeddedEntity{build_lwpolyline(read_lwpolyline(streams, kind, true), EntityCommon{})};
    case 40: return EmbeddedEntity{build_ray(read_ray_xline(streams, kind), EntityCommon{})};
    // Only type 41 reaches this case, since the first switch lets through just the nine listed
    // types.
    default: return EmbeddedEntity{build_xline(read_ray_xline(streams, kind), EntityCommon{})};
  }
}

Matrix4 read_matrix4_bd(RecordStreams& streams) {
  Matrix4 m;
  for (auto& row : m.m) {
    // Values fill the matrix row by row: m[0][0..3] first, then m[1][0..3], and so on.
    for (double& value : row) value = streams.main.read_bit_double();
  }
  return m;
}

SweepOptions read_sweep_options(RecordStreams& streams) {
  BitReader& in = streams.main;
  SweepOptions o;
  o.draft_angle = in.read_bit_double();
  o.draft_start_distance = in.read_bit_double();
  o.draft_end_distance = in.read_bit_double();
  o.twist_angle = in.read_bit_double();
  o.scale_factor = in.read_bit_double();
  o.align_angle = in.read_bit_double();
  o.solid = in.read_bit();
  o.sweep_alignment = in.read_bit_short();
  o.second_option = in.read_bit_short();
  o.align_start = in.read_bit();
  o.bank = in.read_bit();
  o.base_point_set = in.read_bit();
  o.sweep_transform_computed = in.read_bit();
  o.path_transform_computed = in.read_bit();
  o.reference_vector = in.read_3bd();
  // Both matrices follow the reference vector directly, 32 BD in all.
  o.sweep_entity_transform = read_matrix4_bd(streams);
  o.path_entity_transform = read_matrix4_bd(streams);
  return o;
}

}  // namespace quillmar
