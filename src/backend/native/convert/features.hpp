#pragma once
// Every converted entity reaches the output through push_feature.

#include <vector>

#include "converted_entity.hpp"
#include "geojson.hpp"

namespace tolvane {

// The running bounding box of one conversion call.
struct RunningBBox {
  bool set = false;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

void extend_bbox_with_geometry(RunningBBox& bbox, const FeatureGeometry& geometry);
GeoJsonFeature build_geojson_feature(ConvertedEntity entity);
void push_feature(RunningBBox& bbox, std::vector<GeoJsonFeature>& features, ConvertedEntity entity);

}  // namespace tolvane
