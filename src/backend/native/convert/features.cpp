#include "features.hpp"

#include <cmath>
#include <variant>

namespace tolvane {
namespace {

// min and max that ignore a NaN operand (a NaN only survives when both are NaN).
double min_num(double a, double b) { return std::fmin(a, b); }
double max_num(double a, double b) { return std::fmax(a, b); }

void take(RunningBBox& box, const Vector2D& p) {
  if (!box.set) {
    box.set = true;
    box.min_x = box.max_x = p.x;
    box.min_y = box.max_y = p.y;
    return;
  }
  box.min_x = min_num(box.min_x, p.x);
  box.min_y = min_num(box.min_y, p.y);
  box.max_x = max_num(box.max_x, p.x);
  box.max_y = max_num(box.max_y, p.y);
}

PositionList to_positions(const std::vector<Vector2D>& points) {
  PositionList out;
  out.reserve(points.size());
  for (const auto& p : points) out.emplace_back(p.x, p.y);
  return out;
}

std::vector<PositionList> to_position_lists(const std::vector<std::vector<Vector2D>>& lists) {
  std::vector<PositionList> out;
  out.reserve(lists.size());
  for (const auto& l : lists) out.push_back(to_positions(l));
  return out;
}

GeoJsonGeometry to_geojson(FeatureGeometry geometry) {
  GeoJsonGeometry g;
  std::visit(
      [&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PointGeometry>) {
          g.value = GeoJsonPoint{Position(v.position.x, v.position.y)};
        } else if constexpr (std::is_same_v<T, LineStringGeometry>) {
          g.value = GeoJsonLineString{to_positions(v.positions)};
        } else if constexpr (std::is_same_v<T, MultiLineStringGeometry>) {
          g.value = GeoJsonMultiLineString{to_position_lists(v.lines)};
        } else if constexpr (std::is_same_v<T, PolygonGeometry>) {
          g.value = GeoJsonPolygon{to_position_lists(v.rings)};
        } else {
          GeoJsonMultiPolygon mp;
          mp.coordinates.reserve(v.polygons.size());
          for (const auto& polygon : v.polygons) mp.coordinates.push_back(to_position_lists(polygon));
          g.value = std::move(mp);
        }
      },
      geometry);
  return g;
}

}  // namespace

void extend_bbox_with_geometry(RunningBBox& bbox, const FeatureGeometry& geometry) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PointGeometry>) {
          take(bbox, v.position);
        } else if constexpr (std::is_same_v<T, LineStringGeometry>) {
          for (const auto& p : v.positions) take(bbox, p);
        } else if constexpr (std::is_same_v<T, MultiLineStringGeometry>) {
          for (const auto& line : v.lines)
            for (const auto& p : line) take(bbox, p);
        } else if constexpr (std::is_same_v<T, PolygonGeometry>) {
          for (const auto& ring : v.rings)
            for (const auto& p : ring) take(bbox, p);
        } else {
          for (const auto& polygon : v.polygons)
            for (const auto& ring : polygon)
              for (const auto& p : ring) take(bbox, p);
        }
      },
      geometry);
}

GeoJsonFeature build_geojson_feature(ConvertedEntity entity) {
  PropertyMap properties;
  properties.insert_or_assign("layer", JsonValue(std::move(entity.layer)));
  if (entity.source_layer) properties.insert_or_assign("source_layer", JsonValue(std::move(*entity.source_layer)));
  properties.insert_or_assign("entity_type", JsonValue(std::move(entity.entity_type)));
  properties.insert_or_assign("space", JsonValue("model"));
  properties.insert_or_assign("handle", JsonValue(std::move(entity.handle)));
  if (!entity.block_path.empty()) {
    std::string joined;
    for (std::size_t i = 0; i < entity.block_path.size(); ++i) {
      if (i) joined += '/';
      joined += entity.block_path[i];
    }
    properties.insert_or_assign("block_path", JsonValue(std::move(joined)));
  }
  for (auto& p : entity.properties) properties.insert_or_assign(std::move(p.key), std::move(p.value));
  if (!entity.warnings.empty()) {
    JsonArray warnings;
    warnings.reserve(entity.warnings.size());
    for (auto& w : entity.warnings) warnings.emplace_back(std::move(w));
    properties.insert_or_assign("warnings", JsonValue(std::move(warnings)));
  }

  GeoJsonFeature feature;
  feature.geometry = to_geojson(std::move(entity.geometry));
  feature.id = std::move(entity.id);
  feature.properties = std::move(properties);
  return feature;
}

void push_feature(RunningBBox& bbox, std::vector<GeoJsonFeature>& features, ConvertedEntity entity) {
  extend_bbox_with_geometry(bbox, entity.geometry);
  features.push_back(build_geojson_feature(std::move(entity)));
}

}  // namespace tolvane
