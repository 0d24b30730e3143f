#pragma once
// The reader of the class-based objects kept as `ClassObject`, chosen by the class DXF name
// (compared upper-cased with full Unicode case mapping), and of the VBA project object, whose
// fixed type 81 the dispatcher hands in as the name "VBA_PROJECT".
//
// Numbers and raw bytes come from the main stream, texts from the text stream when the record
// has one, handles from the handle stream. No reader fails; counts are cut to their caps and a
// list stops where its stream runs out.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/class_object.hpp"

namespace quillmar {

// The payload of the named class, or none (streams untouched) for a name the reader does not
// take. "VBA_PROJECT" is read only from R2000 on.
std::optional<ClassObjectData> read_class_object(RecordStreams& streams, std::string_view dxf_name,
                                                 StreamReaderKind kind, DwgVersion version);

// What the payload readers of the family may look at besides the streams.
struct ClassReadContext {
  StreamReaderKind kind = StreamReaderKind::AC15;
  DwgVersion version = DwgVersion::Unknown;
};

// VBA project, data links and data tables.

// The data bytes (a BL count, cut to the bytes the record holds) as a compound file.
VbaProject read_vba_project(RecordStreams& streams);
DataLink read_data_link(RecordStreams& streams);
// Flags, columns, row count and name; each column's type and name, then one value per row
// coded by the column type (1 BL, 2 BD, 6 H). A column of another type ends the reading.
DataTable read_data_table(RecordStreams& streams);

// View representations.
ViewRepSourcePart read_view_rep_source_part(RecordStreams& streams);
ViewRep read_view_rep(RecordStreams& streams);
ViewRepModelSpaceSource read_view_rep_model_space_source(RecordStreams& streams);
ViewRepSourceMgr read_view_rep_source_mgr(RecordStreams& streams);
ViewRepStandard read_view_rep_standard(RecordStreams& streams);
ViewRepOrientation read_view_rep_orientation(RecordStreams& streams);
ViewRepSectionDefinition read_view_rep_section_definition(RecordStreams& streams);
SyModelSpaceViewSelSet read_sy_model_space_view_sel_set(RecordStreams& streams);

// Render settings, environments, backgrounds, sun and lights.
RenderSettingsCommon read_render_settings_common(RecordStreams& streams, DwgVersion version, bool rapid_rt);
RenderSettings read_render_settings(RecordStreams& streams, DwgVersion version);
RapidRtRenderSettings read_rapid_rt_render_settings(RecordStreams& streams, DwgVersion version);
MentalRayRenderSettings read_mental_ray_render_settings(RecordStreams& streams, DwgVersion version);
RenderEnvironment read_render_environment(RecordStreams& streams);
RenderGlobal read_render_global(RecordStreams& streams);
RenderEntry read_render_entry(RecordStreams& streams);
SolidBackground read_solid_background(RecordStreams& streams);
GradientBackground read_gradient_background(RecordStreams& streams);
GroundPlaneBackground read_ground_plane_background(RecordStreams& streams);
SkylightBackground read_skylight_background(RecordStreams& streams);
ImageBackground read_image_background(RecordStreams& streams);
IblBackground read_ibl_background(RecordStreams& streams);
// The colour is the CMC of the record's version.
Sun read_sun(RecordStreams& streams);
SunStudy read_sun_study(RecordStreams& streams);
LightList read_light_list(RecordStreams& streams);

// Point clouds.
PointCloudDef read_point_cloud_def(RecordStreams& streams);
// The reactor kinds: their class version.
std::int32_t read_point_cloud_def_reactor(RecordStreams& streams);
std::vector<PointCloudColorRamp> read_point_cloud_color_ramp(RecordStreams& streams);
PointCloudColorMap read_point_cloud_color_map(RecordStreams& streams);

// Section and detail view styles, section manager and settings. The colours are the CMC of the
// record's version.
ViewStyleHeader read_view_style_header(RecordStreams& streams, DwgVersion version);
DetailViewStyle read_detail_view_style(RecordStreams& streams, DwgVersion version);
SectionViewStyle read_section_view_style(RecordStreams& streams, DwgVersion version);
SectionManager read_section_manager(RecordStreams& streams);
SectionSettings read_section_settings(RecordStreams& streams, StreamReaderKind kind);

// Paths, indexes, filters and the other small kinds.
MotionPath read_motion_path(RecordStreams& streams);
CurvePath read_curve_path(RecordStreams& streams);
PointPath read_point_path(RecordStreams& streams);
SpatialIndex read_spatial_index(RecordStreams& streams);
PartialViewingIndex read_partial_viewing_index(RecordStreams& streams);
LayerFilter read_layer_filter(RecordStreams& streams);
ContextDataManager read_context_data_manager(RecordStreams& streams);
GeomapImage read_geomap_image(RecordStreams& streams);
TvDeviceProperties read_tv_device_properties(RecordStreams& streams);
CoordinationModelDefinition read_coordination_model_definition(RecordStreams& streams);
// A BS class version; the rest of the record is kept as stored.
ClassVersionObject read_class_version_object(RecordStreams& streams);

}  // namespace quillmar
