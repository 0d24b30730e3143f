/*
 * Decodes dimension records in two stages. read_dimension_data first reads the common part that
 * every dimension shares. A reader chosen from a fixed table by the record's type code then reads
 * that kind's own points into the DimensionKindData variant. finish_dimension and build_dimension
 * turn the resulting DimensionRecord into a Dimension entity, resolving handles to names through
 * NameLookups and replacing values a version leaves unset. An unknown type code stops the read
 * before any bits are taken.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/dimension_readers.hpp"

#include <array>
#include <type_traits>
#include <utility>

namespace quillmar {
namespace {

// Lifts a 2D point into 3D with z 0. It is used for the 2RD arc point and the clone insertion
// point.
Vector3D flat(const Vector2D& p) { return {p.x, p.y, 0.0}; }

// The kinds' own fields, after the common part.

DimensionKindData read_ordinate(BitReader& in) {
  // Point order differs by kind: the ordinate stores point 10 first, while linear and aligned
  // store it after points 13 and 14.
  DimensionOrdinate k;
  k.point_10 = in.read_3bd();
  k.point_13 = in.read_3bd();
  k.point_14 = in.read_3bd();
  // Only a raw byte of exactly 1 means x type; 0, 2 and every other value read as false.
  k.is_x_type = in.read_raw_char() == 1;
  return k;
}

// The record stores the extension-line rotation before the dimension rotation.
DimensionKindData read_linear(BitReader& in) {
  DimensionLinear k;
  k.point_13 = in.read_3bd();
  k.point_14 = in.read_3bd();
  k.point_10 = in.read_3bd();
  k.extension_line_rotation = in.read_bit_double();
  k.rotation = in.read_bit_double();
  return k;
}

DimensionKindData read_aligned(BitReader& in) {
  // Same points as the linear kind, but with only the extension-line rotation.
  DimensionAligned k;
  k.point_13 = in.read_3bd();
  k.point_14 = in.read_3bd();
  k.point_10 = in.read_3bd();
  k.extension_line_rotation = in.read_bit_double();
  return k;
}

DimensionKindData read_angular_3_point(BitReader& in) {
  DimensionAngular3Point k;
  k.point_10 = in.read_3bd();
  k.point_13 = in.read_3bd();
  k.point_14 = in.read_3bd();
  k.point_15 = in.read_3bd();
  return k;
}

DimensionKindData read_angular_2_line(BitReader& in) {
  DimensionAngular2Line k;
  // The arc point is stored as two raw doubles ahead of the 3BD points, and it is given z 0.
  k.arc_point = flat(in.read_2rd());
  k.point_13 = in.read_3bd();
  k.point_14 = in.read_3bd();
  k.point_15 = in.read_3bd();
  k.point_10 = in.read_3bd();
  return k;
}

template <class Kind>
DimensionKindData read_radial(BitReader& in) {
  // Radius and diameter share one layout, so this template fills both kinds.
  Kind k;
  k.point_10 = in.read_3bd();
  k.point_15 = in.read_3bd();
  k.leader_length = in.read_bit_double();
  return k;
}

// No jog angle is stored.
DimensionKindData read_large_radial(BitReader& in) {
  LargeRadialDimension k;
  k.point_10 = in.read_3bd();
  k.point_15 = in.read_3bd();
  k.leader_length = in.read_bit_double();
  k.override_center = in.read_3bd();
  k.jog_point = in.read_3bd();
  return k;
}

// Two flags are interleaved with the doubles. Reading them out of this order would shift every
// later field.
DimensionKindData read_arc(BitReader& in) {
  ArcDimension k;
  k.point_10 = in.read_3bd();
  k.point_13 = in.read_3bd();
  k.point_14 = in.read_3bd();
  k.point_15 = in.read_3bd();
  k.is_partial = in.read_bit();
  k.arc_start = in.read_bit_double();
  k.arc_end = in.read_bit_double();
  k.has_leader = in.read_bit();
  k.point_16 = in.read_3bd();
  k.point_17 = in.read_3bd();
  return k;
}

// Pairs a type code with the function that reads that kind's fields.
struct DimensionKindReader {
  std::uint16_t type_code;
  DimensionKindData (*read)(BitReader&);
};

// Codes 20 to 26 are the fixed dimension types, and 0xFFED and 0xFFEE are the class codes of the
// large radial and arc kinds. The nine entries are searched linearly.
constexpr std::array<DimensionKindReader, 9> kDimensionKinds = {{
    {20, read_ordinate},
    {21, read_linear},
    {22, read_aligned},
    {23, read_angular_3_point},
    {24, read_angular_2_line},
    {25, read_radial<DimensionRadius>},
    {26, read_radial<DimensionDiameter>},
    {0xFFED, read_large_radial},
    {0xFFEE, read_arc},
}};

// Returns null for any code not in the table, and read_dimension turns that into no record.
const DimensionKindReader* find_kind(std::uint16_t type_code) {
  for (const DimensionKindReader& k : kDimensionKinds) {
    if (k.type_code == type_code) return &k;
  }
  return nullptr;
}

}  // namespace

DimensionData read_dimension_data(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  DimensionData d;
  // Only AC24 stores a leading version byte; the other kinds leave the version at 0.
  if (kind == StreamReaderKind::AC24) d.version = in.read_raw_char();
  d.normal = in.read_3bd();
  d.text_midpoint = in.read_2rd();
  d.elevation = in.read_bit_double();
  d.flags = in.read_raw_char();
  d.user_text = streams.read_text();
  d.text_rotation = in.read_bit_double();
  d.horizontal_direction = in.read_bit_double();
  d.insertion_scale = in.read_3bd();
  d.insertion_rotation = in.read_bit_double();
  // Every kind except AC12 stores attachment, spacing and measurement. AC12 keeps the defaults,
  // which include style 1 and factor 1.0.
  if (kind != StreamReaderKind::AC12) {
    d.attachment = in.read_bit_short();
    d.line_spacing_style = in.read_bit_short();
    d.line_spacing_factor = in.read_bit_double();
    d.actual_measurement = in.read_bit_double();
  }
  // The three flag bits are present only for AC21 and AC24.
  if (kind == StreamReaderKind::AC21 || kind == StreamReaderKind::AC24) {
    d.reserved_bit = in.read_bit();
    d.flip_arrow_1 = in.read_bit();
    d.flip_arrow_2 = in.read_bit();
  }
  d.clone_insertion_point = in.read_2rd();
  // Both handles come from the handle stream, style first, so the order of these two calls must
  // match the record.
  d.dimension_style_handle = read_handle_from_handle_stream(streams);
  d.block_handle = read_handle_from_handle_stream(streams);
  return d;
}

std::optional<DimensionRecord> read_dimension(RecordStreams& streams, StreamReaderKind kind, std::uint16_t type_code) {
  const DimensionKindReader* reader = find_kind(type_code);
  // Returning before any read leaves the streams untouched when the code is unknown.
  if (reader == nullptr) return std::nullopt;
  DimensionRecord record;
  // The common part comes before the kind's fields in the main stream, so this order is required.
  record.data = read_dimension_data(streams, kind);
  record.kind = reader->read(streams.main);
  return record;
}

void finish_dimension(Dimension& dimension, const DimensionData& data, const NameLookups& names) {
  DimensionBase& base = dimension.base();
  base.user_text = data.user_text;
  base.dimension_style_name = names.dimension_style_name(data.dimension_style_handle);
  base.block_name = names.block_name(data.block_handle);
  // This flag is computed from the block map, not from the looked-up name. A fallback name
  // therefore still reports that the block was absent.
  base.block_record_missing = !names.block_names.contains(data.block_handle);
  // The 2D midpoint takes the elevation as its z. For example, (10, 20) with elevation 3 gives
  // (10, 20, 3).
  base.text_midpoint = {data.text_midpoint.x, data.text_midpoint.y, data.elevation};
  base.insertion_point = flat(data.clone_insertion_point);
  base.normal = data.normal;
  base.text_rotation = data.text_rotation;
  base.horizontal_direction = data.horizontal_direction;
  base.measurement = data.actual_measurement;
  base.line_spacing_factor = data.line_spacing_factor;
  base.insertion_scale = data.insertion_scale;
  base.insertion_rotation = data.insertion_rotation;
  base.line_spacing_style = data.line_spacing_style;
  base.flag_73 = data.reserved_bit;
  base.flip_arrow_1 = data.flip_arrow_1;
  base.flip_arrow_2 = data.flip_arrow_2;
  base.flag_bit_0 = (data.flags & 1) != 0;
  // Values 1 to 9 pass through unchanged. The default 0 that AC12 records keep, and anything above
  // 9, become 5.
  base.attachment_point = data.attachment >= 1 && data.attachment <= 9 ? static_cast<std::uint8_t>(data.attachment) : 5;
  base.version = data.version;
  base.flags = data.flags;
}

Dimension build_dimension(DimensionRecord record, EntityCommon common, const NameLookups& names) {
  Dimension dimension(std::move(record.kind));
  // The record's common data replaces whatever the Dimension constructor set.
  dimension.get_common_mut() = std::move(common);
  finish_dimension(dimension, record.data, names);
  std::visit(
      [&](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        // Only these four kinds copy point 10 into definition_point. The ordinate, angular, large
        // radial and arc kinds leave it at its default.
        if constexpr (std::is_same_v<K, DimensionAligned> || std::is_same_v<K, DimensionLinear> ||
                      std::is_same_v<K, DimensionRadius> || std::is_same_v<K, DimensionDiameter>) {
          dimension.definition_point = k.point_10;
        }
      },
      dimension.kind_data);
  return dimension;
}

}  // namespace quillmar
