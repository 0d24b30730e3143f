/*
 * Reads the records of several class-based entities field by field in stored order. Numbers come
 * from the main stream, texts through `read_text` and handles through `read_handle_reference`.
 * Counted lists go through `read_items`, which reads only as many items as could start in the
 * remaining data at their smallest size and, when it reads fewer than asked, leaves the reader at
 * the end. It also maps the DXF names of block parameter and grip entities to kind tags, and kinds
 * to empty node data.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/class_entity_readers.hpp"

#include <array>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/attribute_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

namespace {

// The fewest bits each listed item takes in the main stream: a 3BD, a section-symbol vertex
// (seven BD and an RC; its label may lie in the string stream), a point-cloud clip (B, BS, BL)
// and an extended point-cloud cropping (BS, two B, nine BD, BL); a text of the text reader.
constexpr std::uint64_t kPointBits = 6;
// Smallest encodings: a BD takes 2 bits, so a point is 3 × 2 = 6 and a vertex is 7 × 2 + 8 = 22;
// its label is read through the text reader and may not be in the main stream, so it is not
// counted. A clip is B 1 + BS 2 + BL 2 = 5.
constexpr std::uint64_t kSectionVertexBits = 7 * 2 + 8;
constexpr std::uint64_t kClipBits = 1 + 2 + 2;
// BS 2 + two B + nine BD at 2 bits + the BL count of its point list at 2, giving 24.
constexpr std::uint64_t kCroppingBits = 2 + 1 + 1 + 9 * 2 + 2;
constexpr std::uint64_t kTextBits = 2;

constexpr std::uint32_t kMaxSectionVertices = SectionLine::kMaxVertices;

// `count` items that can start inside `reader`'s data, each read by `read`; a cut list leaves
// the reader at the end of its data.
template <class T, class Read>
std::vector<T> read_items(BitReader& reader, std::size_t count, std::uint64_t min_bits, Read&& read) {
  // Bounds the count by the data left: a count of a million points over 60 bits of data reads at
  // most 10 points.
  const std::size_t n = items_in_data(reader, count, min_bits);
  std::vector<T> items;
  items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) items.push_back(read());
  // A cut list moves the reader to the end, so the fields after it read from there instead of from
  // the middle of an item.
  if (n < count) skip_to_end(reader);
  return items;
}

std::vector<Vector3D> read_counted_points(RecordStreams& streams) {
  // The BL count is clamped before `read_items` bounds it again against the data.
  const std::size_t count = clamp_entity_count(streams.main.read_bit_long());
  return read_items<Vector3D>(streams.main, count, kPointBits, [&] { return streams.read_3bd(); });
}

}  // namespace

Camera read_camera(RecordStreams& streams) { return Camera{streams.read_handle_reference()}; }

SectionObject read_section_object(RecordStreams& streams) {
  BitReader& main = streams.main;
  SectionObject object;
  object.state = main.read_bit_long();
  object.flags = main.read_bit_long();
  object.name = streams.read_text();
  object.vertical_direction = main.read_3bd();
  object.top_height = main.read_bit_double();
  object.bottom_height = main.read_bit_double();
  object.indicator_transparency = main.read_bit_short();
  object.indicator_color = streams.read_cmc_colour();
  // Two lists, each with its own BL count.
  object.vertices = read_counted_points(streams);
  object.back_line_vertices = read_counted_points(streams);
  object.geometry_settings_handle = streams.read_handle_reference();
  return object;
}

// A vertex count that is negative or above `SectionLine::kMaxVertices` rejects the whole record
// with nullopt instead of being clamped.
std::optional<SectionLine> read_section_symbol(RecordStreams& streams) {
  BitReader& main = streams.main;
  SectionLine line;
  line.short_value_1 = static_cast<std::int16_t>(main.read_bit_short());
  line.first_handle = streams.read_handle_reference();
  line.scale = main.read_bit_double();
  line.second_handle = streams.read_handle_reference();
  line.short_value_2 = static_cast<std::int16_t>(main.read_bit_short());
  line.short_value_3 = static_cast<std::int16_t>(main.read_bit_short());
  line.long_value_1 = main.read_bit_long();
  line.long_value_2 = main.read_bit_long();
  const std::int32_t count = main.read_bit_long();
  if (count < 0 || static_cast<std::uint32_t>(count) > kMaxSectionVertices) return std::nullopt;
  // `vertex_count` keeps the count as read, even when a cut leaves fewer vertices in `vertices`;
  // the summary is taken from the vertices actually read.
  line.vertex_count = static_cast<std::uint32_t>(count);
  line.vertices = read_items<SectionLineVertex>(main, line.vertex_count, kSectionVertexBits, [&] {
    SectionLineVertex vertex;
    vertex.point.x = main.read_bit_double();
    vertex.point.y = main.read_bit_double();
    vertex.point.z = main.read_bit_double();
    vertex.value = main.read_bit_double();
    // The label sits between numeric fields but is read through the text reader.
    vertex.label = streams.read_text();
    vertex.direction = main.read_3bd();
    vertex.flag = main.read_raw_char();
    return vertex;
  });
  line.take_summary_from_vertices();
  return line;
}

ArcAlignedText read_arc_aligned_text(RecordStreams& streams) {
  BitReader& main = streams.main;
  ArcAlignedText text;
  text.text_size = main.read_bit_double();
  text.x_scale = main.read_bit_double();
  text.char_spacing = main.read_bit_double();
  text.style = streams.read_text();
  text.font_name = streams.read_text();
  text.big_font_name = streams.read_text();
  text.text = streams.read_text();
  text.offset_from_arc = main.read_bit_double();
  text.right_offset = main.read_bit_double();
  text.left_offset = main.read_bit_double();
  text.center = main.read_3bd();
  text.radius = main.read_bit_double();
  text.start_angle = main.read_bit_double();
  text.end_angle = main.read_bit_double();
  text.normal = main.read_3bd();
  text.color_value = main.read_bit_long();
  // Of the eleven BS, the 3rd to 6th, 8th and 9th are flags.
  constexpr std::array<bool, 11> kIsFlag = {false, false, true, true, true, true, false, true, true, false, false};
  // Separate indexes fill the two arrays in order: five BS go to `settings` (the 1st, 2nd, 7th,
  // 10th and 11th) and six to `setting_flags`, where any nonzero value reads as true.
  std::size_t number = 0;
  std::size_t flag = 0;
  for (const bool is_flag : kIsFlag) {
    const std::uint16_t value = main.read_bit_short();
    if (is_flag) {
      text.setting_flags[flag++] = value != 0;
    } else {
      text.settings[number++] = static_cast<std::int16_t>(value);
    }
  }
  text.arc_handle = streams.read_handle_reference();
  return text;
}

RText read_rtext(RecordStreams& streams) {
  BitReader& main = streams.main;
  RText text;
  text.insertion_point = main.read_3bd();
  text.normal = main.read_3bd();
  text.rotation = main.read_bit_double();
  text.height = main.read_bit_double();
  text.flags = static_cast<std::int16_t>(main.read_bit_short());
  text.contents = streams.read_text();
  text.style_handle = streams.read_handle_reference();
  return text;
}

CoordinationModel read_coordination_model(RecordStreams& streams) {
  BitReader& main = streams.main;
  CoordinationModel model;
  model.flags = static_cast<std::int16_t>(main.read_bit_short());
  model.definition_handle = streams.read_handle_reference();
  for (double& value : model.matrix) value = main.read_bit_double();
  model.extra_value = main.read_bit_double();
  return model;
}

// Source files are read when the BL count is positive, and the record ends there. With zero or a
// negative count, extents, point count and UCS follow, and from AC1027 only the handles, flags,
// values and clip list as well.
PointCloud read_point_cloud(RecordStreams& streams, DwgVersion version) {
  BitReader& main = streams.main;
  PointCloud cloud;
  cloud.version = main.read_bit_short();
  cloud.origin = main.read_3bd();
  cloud.name = streams.read_text();
  const std::int32_t files = main.read_bit_long();
  if (files > 0) {
    // A record with source files ends with them.
    cloud.source_files = read_items<std::string>(streams.text_reader(), clamp_entity_count(files), kTextBits,
                                                 [&] { return streams.read_text(); });
    return cloud;
  }
  cloud.extents_min = main.read_3bd();
  cloud.extents_max = main.read_3bd();
  cloud.point_count = main.read_bit_long_long();
  cloud.ucs_name = streams.read_text();
  cloud.ucs_origin = main.read_3bd();
  cloud.ucs_x_axis = main.read_3bd();
  cloud.ucs_y_axis = main.read_3bd();
  cloud.ucs_z_axis = main.read_3bd();
  if (version < DwgVersion::AC1027) return cloud;
  cloud.first_handle = streams.read_handle_reference();
  cloud.second_handle = streams.read_handle_reference();
  cloud.flag_1 = main.read_bit();
  cloud.short_value = main.read_bit_short();
  for (double& value : cloud.values) value = main.read_bit_double();
  cloud.flag_2 = main.read_bit();
  const std::size_t clips = clamp_entity_count(main.read_bit_long());
  cloud.clip_records = read_items<PointCloudClip>(main, clips, kClipBits, [&] {
    PointCloudClip clip;
    clip.flag = main.read_bit();
    clip.kind = static_cast<std::int16_t>(main.read_bit_short());
    // Kind 3 reads a counted list of raw points; every other kind reads two 2RD corners, and kind
    // 1 then adds two BD.
    if (clip.kind == 3) {
      clip.points = read_counted_raw_points(main);
    } else {
      clip.points = {main.read_2rd(), main.read_2rd()};
    }
    if (clip.kind == 1) {
      clip.value_1 = main.read_bit_double();
      clip.value_2 = main.read_bit_double();
    }
    return clip;
  });
  return cloud;
}

PointCloudEx read_point_cloud_ex(RecordStreams& streams) {
  BitReader& main = streams.main;
  PointCloudEx cloud;
  cloud.version = main.read_bit_short();
  cloud.extents_min = main.read_3bd();
  cloud.extents_max = main.read_3bd();
  cloud.ucs_origin = main.read_3bd();
  cloud.ucs_x_axis = main.read_3bd();
  cloud.ucs_y_axis = main.read_3bd();
  cloud.ucs_z_axis = main.read_3bd();
  cloud.flag_1 = main.read_bit();
  cloud.first_handle = streams.read_handle_reference();
  cloud.second_handle = streams.read_handle_reference();
  cloud.name = streams.read_text();
  cloud.flag_2 = main.read_bit();
  cloud.flag_3 = main.read_bit();
  const std::size_t croppings = clamp_entity_count(main.read_bit_long());
  cloud.clip_records = read_items<PointCloudExClip>(main, croppings, kCroppingBits, [&] {
    PointCloudExClip clip;
    clip.kind = static_cast<std::int16_t>(main.read_bit_short());
    clip.flag_1 = main.read_bit();
    clip.flag_2 = main.read_bit();
    for (double& value : clip.values) value = main.read_bit_double();
    // Each cropping has its own counted point list, whose BL count is part of `kCroppingBits`.
    clip.points = read_counted_points(streams);
    return clip;
  });
  cloud.long_1 = main.read_bit_long();
  cloud.long_2 = main.read_bit_long();
  cloud.short_1 = main.read_bit_short();
  cloud.text_1 = streams.read_text();
  cloud.text_2 = streams.read_text();
  cloud.text_3 = streams.read_text();
  cloud.real_1 = main.read_bit_double();
  cloud.real_2 = main.read_bit_double();
  cloud.long_3 = main.read_bit_long();
  cloud.long_4 = main.read_bit_long();
  cloud.short_2 = main.read_bit_short();
  cloud.short_3 = main.read_bit_short();
  cloud.flag_4 = main.read_bit();
  cloud.flag_5 = main.read_bit();
  cloud.flag_6 = main.read_bit();
  return cloud;
}

GeoPositionMarkerRecord read_geo_position_marker(RecordStreams& streams, DwgVersion version) {
  BitReader& main = streams.main;
  GeoPositionMarkerRecord record;
  GeoPositionMarker& marker = record.marker;
  marker.marker_type = main.read_bit_long();
  marker.position = main.read_3bd();
  marker.radius = main.read_bit_double();
  marker.notes = streams.read_text();
  marker.landing_gap = main.read_bit_double();
  marker.flag = main.read_bit();
  marker.alignment_code = main.read_raw_char();
  marker.has_mtext = main.read_bit();
  // Without the bit, `record.text` stays empty and nothing more is read.
  if (marker.has_mtext) record.text = read_embedded_mtext(streams, version);
  return record;
}

// Builds the marker's text exactly as an attribute's multi-line part, with default common data.
MText build_marker_mtext(MTextData data, const NameLookups& lookups) {
  return build_attribute_mtext(std::move(data), lookups);
}

std::optional<std::uint8_t> block_entity_kind(std::string_view dxf_name) {
  struct Row {
    std::string_view name;
    std::uint8_t tag;
  };
  static constexpr std::array kRows = {
      Row{"ALIGNMENTPARAMETERENTITY", 57}, Row{"BASEPOINTPARAMETERENTITY", 58}, Row{"FLIPPARAMETERENTITY", 59},
      Row{"LINEARPARAMETERENTITY", 60},    Row{"POINTPARAMETERENTITY", 61},     Row{"ROTATIONPARAMETERENTITY", 62},
      Row{"VISIBILITYPARAMETERENTITY", 63}, Row{"XYPARAMETERENTITY", 64},       Row{"FLIPGRIPENTITY", 66},
      Row{"LINEARGRIPENTITY", 67},         Row{"POLARGRIPENTITY", 68},          Row{"ROTATIONGRIPENTITY", 69},
      Row{"VISIBILITYGRIPENTITY", 70},     Row{"XYGRIPENTITY", 71},
  };
  // Only ASCII a to z are upper-cased, so the match ignores their case; "xyGripEntity" becomes
  // "XYGRIPENTITY" and finds 71.
  std::string upper(dxf_name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // A linear scan over the fourteen rows; a name with no row gives nullopt.
  for (const Row& row : kRows) {
    if (row.name == upper) return row.tag;
  }
  return std::nullopt;
}

// Each known kind yields default-built data of its own type; any other value gives nullopt.
std::optional<EvalGraphNodeData> block_entity_node(std::uint8_t kind) {
  switch (kind) {
    case AlignmentParameterEntity::kind: return AlignmentParameterEntity{};
    case BasePointParameterEntity::kind: return BasePointParameterEntity{};
    case FlipParameterEntity::kind: return FlipParameterEntity{};
    case LinearParameterEntity::kind: return LinearParameterEntity{};
    case PointParameterEntity::kind: return PointParameterEntity{};
    case RotationParameterEntity::kind: return RotationParameterEntity{};
    case VisibilityParameterEntity::kind: return VisibilityParameterEntity{};
    case XyParameterEntity::kind: return XyParameterEntity{};
    case FlipGripEntity::kind: return FlipGripEntity{};
    case LinearGripEntity::kind: return LinearGripEntity{};
    case PolarGripEntity::kind: return PolarGripEntity{};
    case RotationGripEntity::kind: return RotationGripEntity{};
    case VisibilityGripEntity::kind: return VisibilityGripEntity{};
    case XyGripEntity::kind: return XyGripEntity{};
    default: return std::nullopt;
  }
}

}  // namespace quillmar
