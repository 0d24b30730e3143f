/*
 * Reads geographic data, spatial filters and block visibility parameters. read_geo_data reads a
 * common start (version, host block handle, coordinate type), then a version-1 head or the other
 * head, three observation tags, the mesh points and the mesh faces. For version 1 only, a tail
 * follows that holds the scale estimation the other versions read in their head. The spatial
 * filter reads boundary points, optional clip distances and two transforms widened to 4x4, and the
 * visibility parameter reads the one-point parameter part, names, handles and states.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/geo_data_reader.hpp"

#include <cmath>

#include "io/dwg/dwg_stream_readers/object_reader/objects/block_parameter_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

namespace quillmar {

namespace {

// The cap for both mesh points and mesh faces.
constexpr std::size_t kGeoMeshCap = 50000;

// The BL is reinterpreted as unsigned, so a BL of -1 reads as 4294967295.
std::uint32_t bl(RecordStreams& streams) { return static_cast<std::uint32_t>(streams.main.read_bit_long()); }
double bd(RecordStreams& streams) { return streams.main.read_bit_double(); }
bool b(RecordStreams& streams) { return streams.main.read_bit(); }

// In the version-1 head the north direction is stored as an angle.
void read_version_1_head(RecordStreams& streams, GeoData& geo) {
  BitReader& main = streams.main;
  geo.reference_point = main.read_3bd();
  // One units value fills both the horizontal and the vertical field.
  geo.horizontal_units = geo.vertical_units = bl(streams);
  geo.design_point = main.read_3bd();
  geo.version_1.points[0] = main.read_3bd();
  geo.up_direction = main.read_3bd();
  // The north angle a gives the direction (cos(pi/2 - a), sin(pi/2 - a)), that is (sin a, cos a):
  // exact for an angle of 0.
  const double angle = bd(streams);
  geo.north_direction = {std::sin(angle), std::cos(angle)};
  geo.version_1.points[1] = main.read_3bd();
  geo.coordinate_system_definition = streams.read_text();
  geo.geo_rss_tag = streams.read_text();
  // One scale fills both axes.
  geo.horizontal_unit_scale = geo.vertical_unit_scale = bd(streams);
  geo.version_1.texts[0] = streams.read_text();
  geo.version_1.texts[1] = streams.read_text();
}

// Shared: version 2 reads it in its head, while version 1 reads it after the mesh.
void read_scale_estimation(RecordStreams& streams, GeoData& geo) {
  geo.scale_estimation_method = bl(streams);
  geo.user_scale_factor = bd(streams);
  geo.sea_level_correction = b(streams);
  geo.sea_level_elevation = bd(streams);
  geo.coordinate_projection_radius = bd(streams);
}

// The version-2 head has separate horizontal and vertical scales and units, and reads north
// directly as a 2D vector.
void read_version_2_head(RecordStreams& streams, GeoData& geo) {
  BitReader& main = streams.main;
  geo.design_point = main.read_3bd();
  geo.reference_point = main.read_3bd();
  geo.horizontal_unit_scale = bd(streams);
  geo.horizontal_units = bl(streams);
  geo.vertical_unit_scale = bd(streams);
  geo.vertical_units = bl(streams);
  geo.up_direction = main.read_3bd();
  geo.north_direction = main.read_2rd();
  read_scale_estimation(streams, geo);
  geo.coordinate_system_definition = streams.read_text();
  geo.geo_rss_tag = streams.read_text();
}

void read_version_1_tail(RecordStreams& streams, GeoData& geo) {
  BitReader& main = streams.main;
  GeoDataVersion1& v1 = geo.version_1;
  v1.flags[0] = b(streams);
  v1.flags[1] = b(streams);
  v1.vectors[0] = main.read_2rd();
  v1.vectors[1] = main.read_2rd();
  v1.values[0] = bl(streams);
  v1.values[1] = bl(streams);
  v1.flags[2] = b(streams);
  v1.vectors[2] = main.read_2rd();
  v1.vectors[3] = main.read_2rd();
  v1.flags[3] = b(streams);
  v1.doubles[0] = bd(streams);
  v1.doubles[1] = bd(streams);
  read_scale_estimation(streams, geo);
}

// The transform's 12 values as the first three rows of a 4x4 matrix.
Matrix4 read_transform(BitReader& main) {
  Matrix4 matrix;
  for (std::size_t row = 0; row < 3; ++row) {
    for (double& value : matrix.m[row]) value = main.read_bit_double();
  }
  // The bottom row (0, 0, 0, 1) makes the matrix an affine transform with no projective part.
  matrix.m[3] = {0.0, 0.0, 0.0, 1.0};
  return matrix;
}

}  // namespace

GeoData read_geo_data(RecordStreams& streams) {
  GeoData geo;
  geo.version = bl(streams);
  geo.host_block = streams.read_handle_reference();
  geo.coordinate_type = static_cast<std::int16_t>(streams.main.read_bit_short());
  // Any version other than 1, including 0 or 3, takes the version-2 layout.
  if (geo.version == 1) {
    read_version_1_head(streams, geo);
  } else {
    read_version_2_head(streams, geo);
  }
  geo.observation_from_tag = streams.read_text();
  geo.observation_to_tag = streams.read_text();
  geo.observation_coverage_tag = streams.read_text();
  // Each mesh point is two 2RD.
  geo.mesh_points = read_items<GeoMeshPoint>(streams, streams.main.read_bit_long(), kGeoMeshCap, ItemStart::Main,
                                             [&] { return GeoMeshPoint{streams.main.read_2rd(), streams.main.read_2rd()}; });
  geo.mesh_faces = read_items<std::array<std::uint32_t, 3>>(
      streams, streams.main.read_bit_long(), kGeoMeshCap, ItemStart::Main, [&] {
        // Each face is three BL indices, read as unsigned.
        std::array<std::uint32_t, 3> face{};
        for (std::uint32_t& index : face) index = bl(streams);
        return face;
      });
  // The tail comes after the mesh, and only for version 1.
  if (geo.version == 1) read_version_1_tail(streams, geo);
  return geo;
}

SpatialFilter read_spatial_filter(RecordStreams& streams) {
  BitReader& main = streams.main;
  SpatialFilter filter;
  // A BS above 32767 becomes negative here rather than a large count.
  const auto count = static_cast<std::int16_t>(main.read_bit_short());
  filter.boundary_points = read_items<Vector2D>(streams, count, kMaxEntityListCount, ItemStart::Main,
                                                [&] { return main.read_2rd(); });
  filter.extrusion = main.read_3bd();
  filter.clip_origin = main.read_3bd();
  // Any nonzero BS shows the boundary.
  filter.display_boundary = main.read_bit_short() != 0;
  // Each clip distance is present only after a nonzero BS; otherwise the field keeps its default.
  if (main.read_bit_short() != 0) filter.front_clip_distance = main.read_bit_double();
  if (main.read_bit_short() != 0) filter.back_clip_distance = main.read_bit_double();
  // The inverse block transform, then the clip transform, each twelve BD.
  filter.inverse_block_transform = read_transform(main);
  filter.clip_transform = read_transform(main);
  return filter;
}

BlockVisibilityParameter read_block_visibility_parameter(RecordStreams& streams) {
  BitReader& main = streams.main;
  BlockVisibilityParameter parameter;
  // Starts with the shared one-point part, read by the same reader the block parameters use.
  parameter.one_point = read_block_1pt_parameter_common(streams);
  parameter.flag = main.read_bit();
  parameter.visibility_name = streams.read_text();
  parameter.visibility_description = streams.read_text();
  parameter.second_flag = main.read_bit();
  parameter.block_entity_handles = read_counted_handles(streams);
  // A BL state count capped at kMaxEntityListCount; each state is a name followed by two handle
  // lists.
  parameter.states = read_items<VisibilityState>(streams, main.read_bit_long(), kMaxEntityListCount, ItemStart::Text, [&] {
    VisibilityState state;
    state.name = streams.read_text();
    state.entity_handles = read_counted_handles(streams);
    state.parameter_handles = read_counted_handles(streams);
    return state;
  });
  return parameter;
}

}  // namespace quillmar
