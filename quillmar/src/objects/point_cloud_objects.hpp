#pragma once
// Point-cloud definitions (the scan file, its size and extents), their reactors and the
// drawing-wide colour map of point-cloud colour schemes.

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/vector.hpp"

namespace quillmar {

struct PointCloudDef {
  std::int32_t class_version = 0;
  std::string source_file_name;
  bool flag = false;
  std::uint64_t point_count = 0;
  Vector3D extents_min;
  Vector3D extents_max;
  friend bool operator==(const PointCloudDef&, const PointCloudDef&) = default;
};

// The same layout under the "EX" class names.
struct PointCloudDefEx : PointCloudDef {};

struct PointCloudDefReactor {
  std::int32_t class_version = 0;
  friend bool operator==(const PointCloudDefReactor&, const PointCloudDefReactor&) = default;
};

struct PointCloudDefReactorEx : PointCloudDefReactor {};

struct PointCloudColorRamp {
  std::int16_t value = 0;
  std::vector<std::string> texts;
  friend bool operator==(const PointCloudColorRamp&, const PointCloudColorRamp&) = default;
};

struct PointCloudColorMap {
  std::int16_t class_version = 0;
  std::string scheme_name_1;
  std::string scheme_name_2;
  std::string scheme_name_3;
  std::vector<PointCloudColorRamp> ramps_1;
  std::vector<PointCloudColorRamp> ramps_2;
  friend bool operator==(const PointCloudColorMap&, const PointCloudColorMap&) = default;
};

}  // namespace quillmar
