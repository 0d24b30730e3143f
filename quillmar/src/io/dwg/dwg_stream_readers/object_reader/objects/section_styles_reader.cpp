// Section and detail view styles, the section manager and section settings.

#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

namespace quillmar {

namespace {

// Upper limit for the section-type list in read_section_settings.
constexpr std::size_t kSectionTypeCap = 4;

// Shorthands for main-stream reads and handle references; bs casts to int16.
std::int32_t bl(RecordStreams& streams) { return streams.main.read_bit_long(); }
std::int16_t bs(RecordStreams& streams) { return static_cast<std::int16_t>(streams.main.read_bit_short()); }
double bd(RecordStreams& streams) { return streams.main.read_bit_double(); }
Handle h(RecordStreams& streams) { return streams.read_handle_reference(); }

// One geometry-settings block; kind only decides whether the BL line weight is present.
SectionGeometrySettings read_geometry_settings(RecordStreams& streams, StreamReaderKind kind) {
  SectionGeometrySettings g;
  g.section_type = bl(streams);
  g.geometry = bl(streams);
  g.flags = bl(streams);
  g.color = read_cmc(streams);
  g.layer = streams.read_text();
  g.line_type = streams.read_text();
  g.line_type_scale = bd(streams);
  g.plot_style_name = streams.read_text();
  // For StreamReaderKind::AC12 the line weight is not in the stream and keeps its default; reading
  // it would misalign every field after it.
  if (kind != StreamReaderKind::AC12) g.line_weight = bl(streams);
  g.face_transparency = bs(streams);
  g.edge_transparency = bs(streams);
  g.hatch_pattern_type = bs(streams);
  g.hatch_pattern_name = streams.read_text();
  g.hatch_angle = bd(streams);
  g.hatch_spacing = bd(streams);
  g.hatch_scale = bd(streams);
  return g;
}

}  // namespace

// Shared header read first by both view-style readers; the display name and the style flags are
// read only from AC1032 on.
ViewStyleHeader read_view_style_header(RecordStreams& streams, DwgVersion version) {
  ViewStyleHeader header;
  header.header_class_version = bs(streams);
  header.description = streams.read_text();
  header.modified_for_recompute = streams.main.read_bit();
  if (version >= DwgVersion::AC1032) {
    header.display_name = streams.read_text();
    header.view_style_flags = bl(streams);
  }
  return header;
}

// Header first, then the detail-view fields in strict stored order: handles, CMC colours, BDs, BLs
// and texts interleave, and the identifier placement and model edge are raw bytes.
DetailViewStyle read_detail_view_style(RecordStreams& streams, DwgVersion version) {
  DetailViewStyle s;
  s.header = read_view_style_header(streams, version);
  s.class_version = bs(streams);
  s.flags = bl(streams);
  s.identifier_text_style = h(streams);
  s.identifier_color = read_cmc(streams);
  s.identifier_height = bd(streams);
  s.identifier_exclude_characters = streams.read_text();
  s.identifier_offset = bd(streams);
  s.identifier_placement = streams.main.read_raw_char();
  s.arrow_symbol = h(streams);
  s.arrow_symbol_color = read_cmc(streams);
  s.arrow_symbol_size = bd(streams);
  s.boundary_line_type = h(streams);
  s.boundary_line_weight = bl(streams);
  s.boundary_line_color = read_cmc(streams);
  s.view_label_text_style = h(streams);
  s.view_label_text_color = read_cmc(streams);
  s.view_label_text_height = bd(streams);
  s.view_label_attachment = bl(streams);
  s.view_label_offset = bd(streams);
  s.view_label_alignment = bl(streams);
  s.view_label_pattern = streams.read_text();
  s.connection_line_type = h(streams);
  s.connection_line_weight = bl(streams);
  s.connection_line_color = read_cmc(streams);
  s.border_line_type = h(streams);
  s.border_line_weight = bl(streams);
  s.border_line_color = read_cmc(streams);
  s.model_edge = streams.main.read_raw_char();
  return s;
}

// Same header as the detail style, then the section-view fields in stored order, ending with a
// BL-counted list of hatch angles as BDs.
SectionViewStyle read_section_view_style(RecordStreams& streams, DwgVersion version) {
  SectionViewStyle s;
  s.header = read_view_style_header(streams, version);
  s.class_version = bs(streams);
  s.flags = bl(streams);
  s.identifier_text_style = h(streams);
  s.identifier_color = read_cmc(streams);
  s.identifier_height = bd(streams);
  s.arrow_start_symbol = h(streams);
  s.arrow_end_symbol = h(streams);
  s.arrow_symbol_color = read_cmc(streams);
  s.arrow_symbol_size = bd(streams);
  s.identifier_exclude_characters = streams.read_text();
  s.arrow_extension_length = bd(streams);
  s.plane_line_type = h(streams);
  s.plane_line_weight = bl(streams);
  s.plane_line_color = read_cmc(streams);
  s.bend_line_type = h(streams);
  s.bend_line_weight = bl(streams);
  s.bend_line_color = read_cmc(streams);
  s.bend_line_length = bd(streams);
  s.end_line_overshoot = bd(streams);
  s.view_label_text_style = h(streams);
  s.view_label_text_color = read_cmc(streams);
  s.view_label_text_height = bd(streams);
  s.view_label_attachment = bl(streams);
  s.view_label_offset = bd(streams);
  s.view_label_alignment = bl(streams);
  s.view_label_pattern = streams.read_text();
  s.hatch_color = read_cmc(streams);
  s.hatch_background_color = read_cmc(streams);
  s.hatch_pattern = streams.read_text();
  s.hatch_scale = bd(streams);
  s.hatch_transparency = bl(streams);
  s.flag_a = streams.main.read_bit();
  s.flag_b = streams.main.read_bit();
  s.identifier_position = bl(streams);
  s.identifier_offset = bd(streams);
  s.arrow_position = bl(streams);
  s.end_line_length = bd(streams);
  // The BL count is read as an argument before the first angle.
  s.hatch_angles = read_items<double>(streams, bl(streams), kMaxEntityListCount, ItemStart::Main,
                                      [&] { return bd(streams); });
  return s;
}

// One bit, then a BS count of section handles.
SectionManager read_section_manager(RecordStreams& streams) {
  SectionManager manager;
  manager.requires_full_update = streams.main.read_bit();
  // The BS count passes through int16 first, so a stored value above 32767 reaches clamp_count as
  // a negative number.
  manager.sections = read_handles(streams, clamp_count(bs(streams), kMaxEntityListCount));
  return manager;
}

// The current type, then up to kSectionTypeCap type entries; each entry holds counted source
// handles, a destination block handle, a destination file name and its own BL-counted list of
// geometry settings, all read with the same kind.
SectionSettings read_section_settings(RecordStreams& streams, StreamReaderKind kind) {
  SectionSettings settings;
  settings.current_section_type = bl(streams);
  settings.types = read_items<SectionTypeSettings>(streams, bl(streams), kSectionTypeCap, ItemStart::Main, [&] {
    SectionTypeSettings type;
    type.section_type = bl(streams);
    type.generation_flags = bl(streams);
    type.source_objects = read_counted_handles(streams);
    type.destination_block = h(streams);
    type.destination_file = streams.read_text();
    type.geometry_settings =
        read_items<SectionGeometrySettings>(streams, bl(streams), kMaxEntityListCount, ItemStart::Main,
                                            [&] { return read_geometry_settings(streams, kind); });
    return type;
  });
  return settings;
}

}  // namespace quillmar
