#pragma once
// Geographic data of a drawing and spatial filters (the clip boundaries of block references),
// kept as read.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "geometry/matrix.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

struct GeoMeshPoint {
  Vector2D source;
  Vector2D destination;
  friend bool operator==(const GeoMeshPoint&, const GeoMeshPoint&) = default;
};

// What only version-1 records carry.
struct GeoDataVersion1 {
  std::array<Vector3D, 2> points{};
  std::array<std::string, 2> texts;
  std::array<Vector2D, 4> vectors{};
  std::array<std::uint32_t, 2> values{};
  std::array<double, 2> doubles{};
  std::array<bool, 4> flags{};
  friend bool operator==(const GeoDataVersion1&, const GeoDataVersion1&) = default;
};

// GEODATA, in the order of the version-2 layout.
struct GeoData {
  std::uint32_t version = 0;
  Handle host_block = 0;
  std::int16_t coordinate_type = 0;
  Vector3D design_point;
  Vector3D reference_point;
  double horizontal_unit_scale = 0.0;
  std::uint32_t horizontal_units = 0;
  double vertical_unit_scale = 0.0;
  std::uint32_t vertical_units = 0;
  Vector3D up_direction;
  Vector2D north_direction;
  std::uint32_t scale_estimation_method = 0;
  double user_scale_factor = 0.0;
  bool sea_level_correction = false;
  double sea_level_elevation = 0.0;
  double coordinate_projection_radius = 0.0;
  std::string coordinate_system_definition;
  std::string geo_rss_tag;
  std::string observation_from_tag;
  std::string observation_to_tag;
  std::string observation_coverage_tag;
  std::vector<GeoMeshPoint> mesh_points;
  std::vector<std::array<std::uint32_t, 3>> mesh_faces;
  GeoDataVersion1 version_1;
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
};

// SPATIAL_FILTER. The two transforms are 4x4 matrices: the record's 12 values as the first
// three rows, the last row (0, 0, 0, 1).
struct SpatialFilter {
  std::vector<Vector2D> boundary_points;
  Vector3D extrusion;
  Vector3D clip_origin;
  bool display_boundary = false;
  std::optional<double> front_clip_distance;
  std::optional<double> back_clip_distance;
  Matrix4 inverse_block_transform;
  Matrix4 clip_transform;
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
