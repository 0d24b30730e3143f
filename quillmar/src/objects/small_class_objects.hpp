#pragma once
// The small class-based objects: camera and motion paths, display indexes, the layer filter's
// names, the context-data manager, the geographic map image, device properties, coordination
// models and four application-state objects known only by their class version.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/handle.hpp"
#include "document/reference_kind.hpp"
#include "entities/binary_chunks.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

struct MotionPath {
  std::int32_t class_version = 0;
  Handle camera_path = 0;
  Handle target_path = 0;
  Handle view = 0;
  std::int16_t frame_count = 0;
  std::int16_t frame_rate = 0;
  bool corner_deceleration = false;
  friend bool operator==(const MotionPath&, const MotionPath&) = default;
};

struct CurvePath {
  std::int32_t class_version = 0;
  Handle curve = 0;
  friend bool operator==(const CurvePath&, const CurvePath&) = default;
};

struct PointPath {
  std::int16_t class_version = 0;
  Vector3D point;
  friend bool operator==(const PointPath&, const PointPath&) = default;
};

// The raw index data that follows the entities is read past and not kept.
struct SpatialIndex {
  std::int32_t timestamp_day = 0;
  std::int32_t timestamp_ms = 0;
  std::array<double, 6> extents{};
  std::vector<Handle> entities;
  friend bool operator==(const SpatialIndex&, const SpatialIndex&) = default;
};

struct PartialViewingEntry {
  std::array<double, 6> bounds{};
  Handle entity = 0;
  friend bool operator==(const PartialViewingEntry&, const PartialViewingEntry&) = default;
};

struct PartialViewingIndex {
  bool flag = false;
  std::vector<PartialViewingEntry> entries;
  friend bool operator==(const PartialViewingIndex&, const PartialViewingIndex&) = default;
};

struct LayerFilter {
  std::vector<std::string> layer_names;
  friend bool operator==(const LayerFilter&, const LayerFilter&) = default;
};

struct ContextDataEntry {
  Handle handle = 0;
  std::string name;
  friend bool operator==(const ContextDataEntry&, const ContextDataEntry&) = default;
};

struct ContextDataSubmanager {
  Handle handle = 0;
  std::vector<ContextDataEntry> entries;
  friend bool operator==(const ContextDataSubmanager&, const ContextDataSubmanager&) = default;
};

struct ContextDataManager {
  Handle default_context = 0;
  std::vector<ContextDataSubmanager> submanagers;
  friend bool operator==(const ContextDataManager&, const ContextDataManager&) = default;
};

struct GeomapImage {
  std::int32_t class_version = 0;
  Vector3D position;
  Vector2D size;  // width, height
  std::int16_t resolution = 0;
  bool flag = false;
  std::uint8_t brightness = 0;
  std::uint8_t contrast = 0;
  std::uint8_t fade = 0;
  friend bool operator==(const GeomapImage&, const GeomapImage&) = default;
};

struct TvDeviceProperties {
  std::int32_t value_1 = 0;
  std::int16_t value_2 = 0;
  std::int32_t value_3 = 0;
  std::uint64_t value_4 = 0;
  std::uint64_t value_5 = 0;
  std::uint64_t value_6 = 0;
  std::int32_t value_7 = 0;
  double value_8 = 0.0;
  double value_9 = 0.0;
  friend bool operator==(const TvDeviceProperties&, const TvDeviceProperties&) = default;
};

// "NAVISWORKSMODELDEF" and "COORDINATION_MODEL_DEFINITION".
struct CoordinationModelDefinition {
  std::int16_t class_version = 0;
  std::string source_path;
  bool loaded = false;
  Vector3D extents_min;
  Vector3D extents_max;
  bool host_drawing_visible = false;
  friend bool operator==(const CoordinationModelDefinition&, const CoordinationModelDefinition&) = default;
};

// An application-state object of which only the class version is known. What follows it in the
// record is kept as it is stored, with the handle references at the end of the record.
struct ClassVersionObject {
  std::int16_t class_version = 0;
  BinaryChunks remaining_bits;
  std::vector<std::pair<Handle, ReferenceKind>> remaining_references;
  friend bool operator==(const ClassVersionObject&, const ClassVersionObject&) = default;
};

struct AcmeCommandHistory : ClassVersionObject {};
struct AcmeScope : ClassVersionObject {};
struct AcmeStateMgr : ClassVersionObject {};
struct CsacDocumentOptions : ClassVersionObject {};

}  // namespace quillmar
