/*
 * Maps a class object's DXF name to the reader of its payload, and holds the readers of the VBA
 * project, data link and data table records. read_class_object upper-cases the name through
 * table_key, looks it up in a length-sorted table of names and readers, and calls the chosen
 * reader with a context carrying the stream kind and file version. Small adapter templates give
 * readers of different signatures the one table signature, and wrap a result in a distinct kind
 * when several names share one reader. Counts read from the record are clamped, and list loops
 * also stop once the stream they read from has nothing left.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"

#include <string>

#include "compound_file/compound_file.hpp"
#include "document/table_key.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

namespace quillmar {

namespace {


// How a data table cell is stored, chosen from its column type. Unknown means the cells cannot be
// read.
enum class CellCoding : std::uint8_t { Long, Real, Handle, Unknown };

// Type 1 reads as a BL, 2 as a BD and 6 as a handle. Any other type, including 0 or a negative
// one, gives Unknown.
CellCoding cell_coding(std::int32_t column_type) {
  switch (column_type) {
    case 1: return CellCoding::Long;
    case 2: return CellCoding::Real;
    case 6: return CellCoding::Handle;
    default: return CellCoding::Unknown;
  }
}

}  // namespace

namespace {

using PayloadReader = ClassObjectData (*)(RecordStreams&, const ClassReadContext&);

// One accepted upper-case name and the reader of its payload.
struct ClassEntry {
  std::string_view name;
  PayloadReader read;
};

// Adapts a reader that takes only the streams, ignoring the context.
template <auto Read>
ClassObjectData plain(RecordStreams& streams, const ClassReadContext&) {
  return Read(streams);
}

// Passes the file version to readers whose layout depends on it.
template <auto Read>
ClassObjectData by_version(RecordStreams& streams, const ClassReadContext& context) {
  return Read(streams, context.version);
}

// Wraps the reader's result in Kind, so names read by one reader, such as
// read_class_version_object, still become distinct types in ClassObjectData.
template <class Kind, auto Read>
ClassObjectData as(RecordStreams& streams, const ClassReadContext&) {
  return Kind{Read(streams)};
}

ClassObjectData vba_project(RecordStreams& streams, const ClassReadContext&) { return read_vba_project(streams); }

// Section settings depend on the stream kind rather than on the file version.
ClassObjectData section_settings(RecordStreams& streams, const ClassReadContext& context) {
  return read_section_settings(streams, context.kind);
}

// The orientation definition has no payload to read: it returns an empty value and leaves the
// streams untouched.
ClassObjectData orientation_def(RecordStreams&, const ClassReadContext&) { return ViewRepOrientationDef{}; }

// Every accepted name with its reader, shortest first and in the order of comparison within one
// length. Names are compared upper-cased.
constexpr ClassEntry kClassEntries[] = {
    {"SUN", plain<read_sun>},
    {"SUNSTUDY", plain<read_sun_study>},
    {"DATALINK", plain<read_data_link>},
    {"LIGHTLIST", plain<read_light_list>},
    {"CURVEPATH", plain<read_curve_path>},
    {"POINTPATH", plain<read_point_path>},
    {"DATATABLE", plain<read_data_table>},
    {"ACMESCOPE", as<AcmeScope, read_class_version_object>},
    {"MOTIONPATH", plain<read_motion_path>},
    {"ACDBVIEWREP", plain<read_view_rep>},
    {"LAYERFILTER", plain<read_layer_filter>},
    {"VBA_PROJECT", vba_project},
    {"RENDERENTRY", plain<read_render_entry>},
    {"GEOMAPIMAGE", plain<read_geomap_image>},
    {"RENDERGLOBAL", plain<read_render_global>},
    {"ACMESTATEMGR", as<AcmeStateMgr, read_class_version_object>},
    {"SPATIAL_INDEX", plain<read_spatial_index>},
    {"ACDBCURVEPATH", plain<read_curve_path>},
    {"POINTCLOUDDEF", plain<read_point_cloud_def>},
    {"RENDERSETTINGS", by_version<read_render_settings>},
    {"IBL_BACKGROUND", plain<read_ibl_background>},
    {"ACDBMOTIONPATH", plain<read_motion_path>},
    {"SECTION_MANAGER", plain<read_section_manager>},
    {"POINTCLOUDDEFEX", as<PointCloudDefEx, read_point_cloud_def>},
    {"DETAILVIEWSTYLE", by_version<read_detail_view_style>},
    {"SECTION_SETTINGS", section_settings},
    {"IMAGE_BACKGROUND", plain<read_image_background>},
    {"SOLID_BACKGROUND", plain<read_solid_background>},
    {"SECTIONVIEWSTYLE", by_version<read_section_view_style>},
    {"RENDERENVIRONMENT", plain<read_render_environment>},
    {"ACDBPOINTCLOUDDEF", plain<read_point_cloud_def>},
    {"TVDEVICEPROPERTIES", plain<read_tv_device_properties>},
    {"POINTCLOUDCOLORMAP", plain<read_point_cloud_color_map>},
    {"NAVISWORKSMODELDEF", plain<read_coordination_model_definition>},
    {"CONTEXTDATAMANAGER", plain<read_context_data_manager>},
    {"ACMECOMMANDHISTORY", as<AcmeCommandHistory, read_class_version_object>},
    {"ACDBVIEWREPSTANDARD", plain<read_view_rep_standard>},
    {"GRADIENT_BACKGROUND", plain<read_gradient_background>},
    {"SKYLIGHT_BACKGROUND", plain<read_skylight_background>},
    {"ACDBPOINTCLOUDDEFEX", as<PointCloudDefEx, read_point_cloud_def>},
    {"ACDBDETAILVIEWSTYLE", by_version<read_detail_view_style>},
    {"CSACDOCUMENTOPTIONS", as<CsacDocumentOptions, read_class_version_object>},
    {"ACDBVIEWREPSOURCEMGR", plain<read_view_rep_source_mgr>},
    {"ACDBSECTIONVIEWSTYLE", by_version<read_section_view_style>},
    {"PARTIAL_VIEWING_INDEX", plain<read_partial_viewing_index>},
    {"RAPIDRTRENDERSETTINGS", by_version<read_rapid_rt_render_settings>},
    {"POINTCLOUDDEF_REACTOR", as<PointCloudDefReactor, read_point_cloud_def_reactor>},
    {"ACDBVIEWREPORIENTATION", plain<read_view_rep_orientation>},
    {"ACDBPOINTCLOUDCOLORMAP", plain<read_point_cloud_color_map>},
    {"MENTALRAYRENDERSETTINGS", by_version<read_mental_ray_render_settings>},
    {"GROUND_PLANE_BACKGROUND", plain<read_ground_plane_background>},
    {"RAPIDRTRENDERENVIRONMENT", plain<read_ibl_background>},
    {"POINTCLOUDDEF_REACTOR_EX", as<PointCloudDefReactorEx, read_point_cloud_def_reactor>},
    {"ACDBVIEWREPORIENTATIONDEF", orientation_def},
    {"ACDBPOINTCLOUDDEF_REACTOR", as<PointCloudDefReactor, read_point_cloud_def_reactor>},
    {"ACDBSYMODELSPACEVIEWSELSET", plain<read_sy_model_space_view_sel_set>},
    {"ACDBVIEWREPMODELSPACESOURCE", plain<read_view_rep_model_space_source>},
    {"ACDBVIEWREPSECTIONDEFINITION", plain<read_view_rep_section_definition>},
    {"ACDBPOINTCLOUDDEF_REACTOR_EX", as<PointCloudDefReactorEx, read_point_cloud_def_reactor>},
    {"COORDINATION_MODEL_DEFINITION", plain<read_coordination_model_definition>},
};

// Before scanning, it rejects lengths that no table name has: 3 is the shortest, 8 the next and 29
// the longest. A 5-character name, for example, returns null at once. Otherwise the first entry of
// equal length and equal text wins.
const ClassEntry* find_class_entry(std::string_view upper_name) {
  const std::size_t length = upper_name.size();
  if (length < 3 || (length >= 4 && length <= 7) || length > 29) return nullptr;
  for (const ClassEntry& entry : kClassEntries) {
    if (entry.name.size() == length && entry.name == upper_name) return &entry;
  }
  return nullptr;
}

}  // namespace

// A name not in the table returns none without reading. Otherwise the chosen reader consumes the
// payload from the streams' current positions.
std::optional<ClassObjectData> read_class_object(RecordStreams& streams, std::string_view dxf_name,
                                                 StreamReaderKind kind, DwgVersion version) {
  const ClassEntry* entry = find_class_entry(table_key(dxf_name));
  if (entry == nullptr) return std::nullopt;
  // The VBA project of an R13/R14 file is not read.
  if (entry->name == "VBA_PROJECT" && kind == StreamReaderKind::AC12) return std::nullopt;
  return entry->read(streams, ClassReadContext{kind, version});
}

// The counted bytes are handed whole to the compound file parser.
VbaProject read_vba_project(RecordStreams& streams) {
  return VbaProject{parse_compound_file(streams.read_counted_bytes())};
}

// Reads four texts, three BLs, a fixed array of BS date-time parts, a BL and a status text, then
// the custom data items and a final handle.
DataLink read_data_link(RecordStreams& streams) {
  BitReader& main = streams.main;
  DataLink link;
  link.data_adapter = streams.read_text();
  link.description = streams.read_text();
  link.tooltip = streams.read_text();
  link.connection_string = streams.read_text();
  link.option = main.read_bit_long();
  link.update_option = main.read_bit_long();
  link.value_3 = main.read_bit_long();
  for (std::int16_t& part : link.update_date_time) part = static_cast<std::int16_t>(main.read_bit_short());
  link.path_option = main.read_bit_long();
  link.update_status = streams.read_text();
  // The count is clamped, and the loop also stops as soon as item_can_start reports that the
  // handle stream cannot begin another item.
  const std::size_t count = clamp_entity_count(main.read_bit_long());
  for (std::size_t i = 0; i < count && item_can_start(streams, ItemStart::Handles); ++i) {
    DataLinkCustomData item;
    item.handle = streams.read_handle_reference();
    item.key = streams.read_text();
    link.custom_data.push_back(std::move(item));
  }
  // Read after the items, whether or not the loop ended early.
  link.last_handle = streams.read_handle_reference();
  return link;
}

DataTable read_data_table(RecordStreams& streams) {
  BitReader& main = streams.main;
  DataTable table;
  table.flags = static_cast<std::int16_t>(main.read_bit_short());
  const std::size_t column_count = clamp_entity_count(main.read_bit_long());
  table.row_count = main.read_bit_long();
  // The table keeps the stored row count, while the clamped copy bounds the cell loops.
  const std::size_t row_count = clamp_entity_count(table.row_count);
  table.name = streams.read_text();
  // A new column starts only while data bits remain. A column whose cells were cut short still
  // lets the next column be read if bits are left.
  for (std::size_t c = 0; c < column_count && streams.bits_left_in_data() > 0; ++c) {
    DataTableColumn& column = table.columns.emplace_back();
    column.column_type = main.read_bit_long();
    column.name = streams.read_text();
    const CellCoding coding = cell_coding(column.column_type);
    // Without a coding nothing after this column can be told apart.
    if (coding == CellCoding::Unknown) break;
    for (std::size_t r = 0; r < row_count; ++r) {
      DataTableCell cell;
      // Every cell repeats its column's type; handle cells, for example, get 6.
      cell.value_type = column.column_type;
      if (coding == CellCoding::Handle) {
        // Handle cells come from the handle stream, so their stop test looks at that stream
        // instead of the data bits.
        if (!item_can_start(streams, ItemStart::Handles)) break;
        cell.handle = streams.read_handle_reference();
      } else {
        if (streams.bits_left_in_data() == 0) break;
        // A BL is widened to double so both numeric codings share one field; a stored 1127 reads
        // as 1127.0.
        cell.number = coding == CellCoding::Long ? main.read_bit_long() : main.read_bit_double();
      }
      column.cells.push_back(cell);
    }
  }
  return table;
}

}  // namespace quillmar
