/*
 * Reads the modeler part of solid, region, body and surface records from the main stream, in this
 * order: an inline ACIS model (scrambled SAT text blocks or SAB bytes), the wire-frame with its
 * wires and silhouettes, a surface's optional second model, the R2007-R2010 handle entries and the
 * R2013+ trailer values. Binary models go through read_binary_model, which hands bytes to
 * parse_sab and moves the stream back to just after what it consumed. The exported helpers at the
 * end parse an AcisData again and take a point from it: the centre of its point records, else the
 * translation of its transform.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry_reader.hpp"

#include <algorithm>
#include <limits>
#include <span>
#include <string_view>

#include "entities/acis/sab.hpp"
#include "entities/acis/writer.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dxf/text_decoding.hpp"

namespace quillmar {

namespace {

// A SAT text block list ends at a size of 0 or above this.
constexpr std::int32_t kMaxSatBlock = 50'000'000;
// Three BD prefixes: the fewest bits of a 3BD.
constexpr std::uint64_t kMin3bdBits = 6;

// AC21 and AC24 take the binary path that is bounded by the handle stream, and they read the
// handle-entry count.
bool is_r2007_or_later(StreamReaderKind kind) { return kind == StreamReaderKind::AC21 || kind == StreamReaderKind::AC24; }

// The bytes of SAT text blocks, each a BL size and that many bytes, up to a size of 0. A size
// that is negative or runs past the data ends the list (and, above 50,000,000, so does any
// size); `strict` (a surface's second model) makes those sizes, and an empty list, a failure.
std::optional<std::vector<std::uint8_t>> read_sat_block_bytes(RecordStreams& streams, bool strict) {
  BitReader& in = streams.main;
  std::vector<std::uint8_t> bytes;
  while (true) {
    const std::int32_t n = in.read_bit_long();
    // A size of 0 is the normal end of the list.
    if (n == 0) break;
    const bool fits =
        n > 0 && static_cast<std::uint64_t>(n) <= streams.bytes_left_in_data() && (strict || n <= kMaxSatBlock);
    if (!fits) {
      // Strict mode drops the blocks already read, and read_second_model then moves the stream
      // back to where it began.
      if (strict) return std::nullopt;
      break;
    }
    const std::size_t start = bytes.size();
    // Blocks are appended to one buffer, e.g. sizes 5 and 3 give 8 bytes.
    bytes.resize(start + static_cast<std::size_t>(n));
    in.read_raw_bytes_into(std::span(bytes).subspan(start));
  }
  // In strict mode an empty list means no second model.
  if (strict && bytes.empty()) return std::nullopt;
  return bytes;
}

Color wire_colour(std::int32_t value) {
  // 0 maps to by-block and 256 to by-layer; any other value keeps only its low byte, so 300
  // becomes index 44 and -1 becomes 255.
  if (value == 0) return Color::by_block();
  if (value == 256) return Color::by_layer();
  return Color::index(static_cast<std::uint8_t>(value & 0xFF));
}

std::vector<Wire> read_wires(RecordStreams& streams, StreamReaderKind kind, std::int32_t count) {
  std::vector<Wire> wires;
  const std::size_t n = clamp_entity_count(count);
  // The count is capped, and reading stops once the main stream is at its end.
  for (std::size_t i = 0; i < n && !streams.main.is_at_end(); ++i) wires.push_back(read_acis_wire(streams, kind));
  return wires;
}

// A binary model from the current position: the next `available` bytes are given to the SAB
// reader, and what it consumed is kept (all of them when it fails). The stream stands after the
// bytes kept.
struct BinaryModel {
  std::vector<std::uint8_t> bytes;
  bool parsed = false;
  std::size_t consumed = 0;  // what the SAB reader says the model takes, when it parsed
};

BinaryModel read_binary_model(BitReader& in, std::int64_t available) {
  const std::int64_t start = in.bit_position();
  BinaryModel model;
  // A negative size reads nothing.
  model.bytes = in.read_raw_bytes(static_cast<std::size_t>(std::max<std::int64_t>(available, 0)));
  const auto parsed = parse_sab(model.bytes);
  model.parsed = parsed.has_value();
  // When parsing fails, every byte taken is kept and the stream stays after them.
  if (!model.parsed) return model;
  model.consumed = parsed->consumed;
  // Bytes past the model's end are dropped and the stream is moved back to just after the kept
  // bytes, so the next field is read from the model's end.
  model.bytes.resize(std::min(model.bytes.size(), model.consumed));
  in.set_bit_position(start + 8 * static_cast<std::int64_t>(model.bytes.size()));
  return model;
}

// A surface's second model; none (and the stream back where it was) when it is not there.
std::optional<AcisData> read_second_model(RecordStreams& streams) {
  BitReader& in = streams.main;
  // The start position is kept so that any failure can put the stream back for the caller.
  const std::int64_t start = in.bit_position();
  (void)in.read_bit();
  const std::uint16_t version = in.read_bit_short();
  std::optional<AcisData> model;
  if (version == 1) {
    if (auto bytes = read_sat_block_bytes(streams, true)) {
      model.emplace();
      model->sat_text = decode_sat_blocks(*bytes);
    }
  } else if (version == 2) {
    const std::int64_t p = in.bit_position();
    // The whole bytes left before the handle stream; a position already past it gives 0.
    const std::int64_t available = std::max<std::int64_t>((streams.handle_stream_start - p) / 8, 0);
    BinaryModel binary = read_binary_model(in, available);
    constexpr std::string_view kSignature = "ACIS BinaryFile";
    const bool signed_acis =
        binary.bytes.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), binary.bytes.begin());
    // Unlike the record's own model, a second one must lie wholly before the handle stream.
    const bool fits = binary.consumed <= static_cast<std::uint64_t>(available);
    if (binary.parsed && signed_acis && fits) {
      model.emplace();
      model->sab_data = std::move(binary.bytes);
      model->format_version = 2;
      model->is_binary = true;
    }
  }
  // Every case that made no model, including a version other than 1 or 2, puts the stream back
  // where it was.
  if (!model) in.set_bit_position(start);
  return model;
}

std::optional<Vector3D> points_centre(const AcisDocument& document) {
  // Each point is mapped by 13 values: t[0..8] form the 3x3 matrix, t[12] scales and t[9..11]
  // translate. For example, the identity matrix with scale 2 and translation (10, 0, 0) maps (1,
  // 1, 1) to (12, 2, 2).
  const std::array<double, 13> t = extract_transform_values(document.records);
  constexpr double kMax = std::numeric_limits<double>::max();
  // The box starts inverted, so the first point included sets both corners.
  BoundingBox box{{kMax, kMax, kMax}, {-kMax, -kMax, -kMax}};
  bool any = false;
  std::vector<double> numbers;
  for (const AcisRecord& record : document.records) {
    if (record.type_name != "point") continue;
    numbers.clear();
    numbers.reserve(4);
    std::optional<Vector3D> position;
    for (const AcisValue& value : record.values) {
      if (value.is(AcisValue::Kind::Double)) numbers.push_back(value.number);
      if (value.is(AcisValue::Kind::Integer)) numbers.push_back(static_cast<double>(value.integer));
      if (value.is(AcisValue::Kind::Position)) position = value.position;
    }
    // A record without a Position value needs at least three numbers, and its last three are taken
    // as x, y, z.
    if (!position && numbers.size() < 3) continue;
    const std::size_t n = numbers.size();
    const Vector3D p = position ? *position : Vector3D{numbers[n - 3], numbers[n - 2], numbers[n - 1]};
    box.include(Vector3D{(p.x * t[0] + p.y * t[3] + p.z * t[6]) * t[12] + t[9],
                 (p.x * t[1] + p.y * t[4] + p.z * t[7]) * t[12] + t[10],
                 (p.x * t[2] + p.y * t[5] + p.z * t[8]) * t[12] + t[11]});
    any = true;
  }
  if (!any) return std::nullopt;
  // The centre of the box, e.g. points (1, 1, 1) and (3, 5, 7) give (2, 3, 4).
  return (box.min + box.max) * 0.5;
}

std::optional<Vector3D> placement_translation(const AcisDocument& document) {
  // Without a transform record there is no placement, so the transform values are taken only when
  // one exists.
  const bool has_transform = std::any_of(document.records.begin(), document.records.end(),
                                         [](const AcisRecord& r) { return r.type_name == "transform"; });
  if (!has_transform) return std::nullopt;
  const std::array<double, 13> t = extract_transform_values(document.records);
  return Vector3D{t[9], t[10], t[11]};
}

}  // namespace

std::string decode_sat_blocks(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> plain(bytes.size());
  std::transform(bytes.begin(), bytes.end(), plain.begin(),
                 [](std::uint8_t b) { return b >= 0x21 ? static_cast<std::uint8_t>(0x9F - b) : b; });
  return sat_text_before_end_marker(decode_text(TextEncoding::Utf8, plain));
}

Wire read_acis_wire(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  Wire w;
  w.wire_type = in.read_raw_char();
  // Wire types above 4 become 0.
  if (w.wire_type > 4) w.wire_type = 0;
  w.marker = static_cast<std::uint32_t>(in.read_bit_long());
  // AC12 and AC15 store the colour as a BS, read as signed so that -1 stays -1 before its low byte
  // is taken.
  const bool short_colour = kind == StreamReaderKind::AC12 || kind == StreamReaderKind::AC15;
  w.color = wire_colour(short_colour ? static_cast<std::int16_t>(in.read_bit_short()) : in.read_bit_long());
  w.index = static_cast<std::uint32_t>(in.read_bit_long());
  const std::size_t count = clamp_entity_count(in.read_bit_long());
  // Points are cut to what the remaining bits can start, at six bits per 3BD.
  const std::size_t n = items_in_data(in, count, kMin3bdBits);
  w.points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) w.points.push_back(in.read_3bd());
  if (n < count) skip_to_end(in);
  w.transform_present = in.read_bit();
  // The axes, translation, scale and three flags are read only when the transform bit is set;
  // otherwise they stay as the Wire was constructed.
  if (w.transform_present) {
    w.x_axis = in.read_3bd();
    w.y_axis = in.read_3bd();
    w.z_axis = in.read_3bd();
    w.translation = in.read_3bd();
    w.scale = in.read_3bd();
    for (bool& flag : w.transform_flags) flag = in.read_bit();
  }
  return w;
}

ModelerData read_modeler_geometry(RecordStreams& streams, StreamReaderKind kind, DwgVersion version,
                                  bool has_ds_data, bool is_surface) {
  BitReader& in = streams.main;
  ModelerData d;
  AcisData& acis = d.acis;
  const bool r2013 = version >= DwgVersion::AC1027;
  // From R2013 there is no empty bit: a model is empty exactly when there is no AcDs data.
  d.acis_empty = r2013 ? !has_ds_data : in.read_bit();

  // There is no inline model when it lies in AcDs or is declared empty; only the R2013 AcDs case
  // marks the data as binary version 2.
  if (has_ds_data || d.acis_empty) {
    // From R2013 the model comes from the AcDs section afterwards.
    if (r2013 && has_ds_data) {
      d.version = 2;
      acis.is_binary = true;
    }
  } else {
    (void)in.read_bit();
    d.version = in.read_bit_short();
    if (d.version == 1) {
      // Non-strict reading never yields nullopt, so the value is taken directly.
      acis.sat_text = decode_sat_blocks(*read_sat_block_bytes(streams, false));
    } else if (is_r2007_or_later(kind)) {
      // The model runs at most to the bit before the handle stream; when it fills all of that
      // (or does not parse), nothing else of the record is read.
      const std::int64_t available = std::max<std::int64_t>((streams.handle_stream_start - in.bit_position() - 1) / 8, 0);
      BinaryModel binary = read_binary_model(in, available);
      // A model that takes all available bytes (as a failed parse does) ends the read, and the
      // wire-frame and the rest stay unread.
      const bool filled = binary.bytes.size() == static_cast<std::size_t>(available);
      acis.sab_data = std::move(binary.bytes);
      acis.is_binary = true;
      if (filled) return d;
    } else {
      // Before R2007 the model can run to the end of the main stream: its length in bytes minus
      // the current byte.
      const auto available = static_cast<std::int64_t>(in.length()) - in.bit_position() / 8;
      acis.sab_data = read_binary_model(in, available).bytes;
      acis.is_binary = true;
    }
  }

  acis.wireframe_present = in.read_bit();
  if (acis.wireframe_present) {
    acis.point_present = in.read_bit();
    if (acis.point_present) d.point = in.read_3bd();
    acis.declared_count = static_cast<std::uint32_t>(in.read_bit_long());
    acis.wires_present = in.read_bit();
    // The wire count is read only when wires_present is set.
    if (acis.wires_present) d.wires = read_wires(streams, kind, in.read_bit_long());
    const std::size_t silhouettes = clamp_entity_count(in.read_bit_long());
    // Like wires, silhouettes stop once the stream is at its end.
    for (std::size_t i = 0; i < silhouettes && !in.is_at_end(); ++i) {
      Silhouette& s = d.silhouettes.emplace_back();
      s.view_id = in.read_bit_long_long();
      s.target = in.read_3bd();
      s.direction = in.read_3bd();
      s.up_direction = in.read_3bd();
      s.perspective = in.read_bit();
      s.has_wires = in.read_bit();
      if (s.has_wires) s.wires = read_wires(streams, kind, in.read_bit_long());
    }
    acis.trailer_flag_2 = in.read_bit();
  } else if (!r2013) {
    acis.trailer_flag_2 = in.read_bit();
  }

  // Only surfaces whose tail flag is clear try a second model; a failed try leaves the stream
  // where it was.
  if (is_surface && !acis.trailer_flag_2) {
    if (auto second = read_second_model(streams)) acis.second_model.emplace(std::move(*second));
  }

  if (is_r2007_or_later(kind)) {
    // On AC21 and AC24 the count is always read, to keep the stream in step, but entries follow
    // only for an inline model whose version read as signed is 2 or more.
    const std::int32_t count = in.read_bit_long();
    if (!has_ds_data && static_cast<std::int16_t>(d.version) >= 2) {
      const std::size_t n = clamp_entity_count(count);
      for (std::size_t i = 0; i < n && !in.is_at_end(); ++i) {
        AcisHandleEntry& entry = acis.handle_entries.emplace_back();
        entry.first_number = static_cast<std::uint32_t>(in.read_bit_long());
        entry.second_number = static_cast<std::uint32_t>(in.read_bit_long());
        entry.handle = streams.read_handle_reference();
      }
    }
  }

  if (r2013) {
    // The R2013 trailer fields are read in this fixed order.
    acis.trailer_flag = in.read_bit();
    acis.trailer_number_1 = static_cast<std::uint32_t>(in.read_bit_long());
    acis.trailer_short_1 = in.read_bit_short();
    acis.trailer_short_2 = in.read_bit_short();
    for (std::uint8_t& b : acis.trailer_bytes) b = in.read_raw_char();
    acis.trailer_number_2 = static_cast<std::uint32_t>(in.read_bit_long());
  }
  return d;
}

std::optional<Vector3D> collect_acis_points(const AcisData& acis) {
  const std::optional<AcisDocument> document = parse_acis_data(acis);
  return document ? points_centre(*document) : std::nullopt;
}

std::optional<Vector3D> find_acis_transform(const AcisData& acis) {
  const std::optional<AcisDocument> document = parse_acis_data(acis);
  return document ? placement_translation(*document) : std::nullopt;
}

void fill_zero_point_from_acis(Vector3D& point, const AcisData& acis) {
  // Only an exact zero is replaced: -0.0 equals 0.0 and is replaced, while NaN or 1e-300 in any
  // coordinate keeps the point.
  if (!(point.x == 0.0 && point.y == 0.0 && point.z == 0.0)) return;
  const std::optional<AcisDocument> document = parse_acis_data(acis);
  if (!document) return;
  // The model is parsed once, and the centre of its points is preferred over its translation.
  if (const auto centre = points_centre(*document)) {
    point = *centre;
  } else if (const auto translation = placement_translation(*document)) {
    point = *translation;
  }
}

}  // namespace quillmar
