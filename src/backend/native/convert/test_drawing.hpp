#pragma once
// Hand-made drawings for the converter's tests: entities added to model space or to block
// definitions with handles of their own, and lookups into the features a walk produced.

#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>
#include <utility>

#include "conversion_tally.hpp"
#include "features.hpp"
#include "converter_records.hpp"
#include "document/document.hpp"
#include "entities/entity.hpp"
#include "geojson.hpp"

namespace tolvane::testing {

class TestDrawing {
 public:
  quillmar::Document doc;

  TestDrawing() = default;

  // Adds the entity with a fresh handle (or `handle` when given) to the block record named
  // `owner`; returns the handle.
  template <class T>
  quillmar::Handle add(T entity, std::string_view owner = "*Model_Space", std::optional<quillmar::Handle> handle = {}) {
    const quillmar::Handle h = handle ? *handle : next_++;
    entity.get_common_mut().handle = h;
    doc.add_entity(quillmar::make_shared_entity(std::move(entity)));
    // The index skips handle 0; a reader that keeps such an entity resolves it all the same.
    if (h == 0) doc.entity_index[0] = doc.entities.size() - 1;
    own(owner, h);
    return h;
  }

  // Puts a handle into a block record's list without adding an entity.
  void own(std::string_view owner, quillmar::Handle h) {
    quillmar::BlockRecord* record = doc.block_records.get_mut(owner);
    if (record == nullptr) throw std::logic_error("no such block record");
    record->entities.push_back(h);
  }

  // A new, empty block definition.
  quillmar::BlockRecord& block(const std::string& name, quillmar::Vector3D base = {}) {
    quillmar::BlockRecord record;
    record.name = name;
    record.base_point = base;
    record.handle = next_++;
    (void)doc.block_records.add(record);
    return *doc.block_records.get_mut(name);
  }

  quillmar::Layer& layer(const std::string& name) {
    quillmar::Layer l;
    l.name = name;
    (void)doc.layers.add(l);
    return *doc.layers.get_mut(name);
  }

 private:
  quillmar::Handle next_ = 0x1000;
};

// A JSON value read back: integers stay integers, numbers with a point or exponent floats.
inline JsonValue json_value_of(simdjson::dom::element e) {
  switch (e.type()) {
    case simdjson::dom::element_type::NULL_VALUE: return JsonValue();
    case simdjson::dom::element_type::BOOL: return JsonValue(bool(e.get_bool()));
    case simdjson::dom::element_type::INT64: return JsonValue(std::int64_t(e.get_int64()));
    case simdjson::dom::element_type::UINT64: return JsonValue(std::uint64_t(e.get_uint64()));
    case simdjson::dom::element_type::DOUBLE: return JsonValue(double(e.get_double()));
    case simdjson::dom::element_type::STRING: return JsonValue(std::string(std::string_view(e.get_string())));
    case simdjson::dom::element_type::ARRAY: {
      JsonArray out;
      for (simdjson::dom::element item : e.get_array()) out.push_back(json_value_of(item));
      return out;
    }
    case simdjson::dom::element_type::OBJECT: {
      JsonObject out;
      for (auto field : e.get_object()) out.emplace(std::string(field.key), json_value_of(field.value));
      return out;
    }
  }
  return JsonValue();
}

// The features a sink holds, read back from its text: id, properties, and the positions of a
// Point or LineString (other geometries keep only their kind).
inline std::vector<GeoJsonFeature> read_features(const FeatureSink& sink) {
  const std::string text = "[" + std::string(sink.features_text()) + "]";
  simdjson::dom::parser parser;
  std::vector<GeoJsonFeature> out;
  for (simdjson::dom::element item : parser.parse(text).get_array()) {
    GeoJsonFeature& f = out.emplace_back();
    f.id = std::string(std::string_view(item["id"].get_string()));
    JsonValue properties = json_value_of(item["properties"]);
    f.properties = std::get<JsonObject>(properties.value);
    simdjson::dom::element geometry = item["geometry"];
    const std::string_view type = geometry["type"].get_string();
    auto position = [](simdjson::dom::element p) { return Position(double(p.at(0)), double(p.at(1))); };
    GeoJsonGeometry g;
    if (type == "Point") {
      g.value = GeoJsonPoint{position(geometry["coordinates"])};
    } else if (type == "LineString") {
      GeoJsonLineString line;
      for (simdjson::dom::element p : geometry["coordinates"].get_array()) line.coordinates.push_back(position(p));
      g.value = line;
    } else if (type == "MultiLineString") {
      g.value = GeoJsonMultiLineString{};
    } else if (type == "Polygon") {
      g.value = GeoJsonPolygon{};
    } else {
      g.value = GeoJsonMultiPolygon{};
    }
    f.geometry = g;
  }
  return out;
}

inline const JsonValue* property(const GeoJsonFeature& f, const std::string& key) {
  if (!f.properties) return nullptr;
  auto it = f.properties->find(key);
  return it == f.properties->end() ? nullptr : &it->second;
}

inline std::string string_property(const GeoJsonFeature& f, const std::string& key) {
  const JsonValue* v = property(f, key);
  if (v == nullptr) return "<absent>";
  if (const auto* s = std::get_if<std::string>(&v->value)) return *s;
  return "<not a string>";
}

inline double number_property(const GeoJsonFeature& f, const std::string& key) {
  const JsonValue* v = property(f, key);
  if (v == nullptr) return std::nan("");
  if (const auto* d = std::get_if<double>(&v->value)) return *d;
  if (const auto* u = std::get_if<std::uint64_t>(&v->value)) return static_cast<double>(*u);
  if (const auto* i = std::get_if<std::int64_t>(&v->value)) return static_cast<double>(*i);
  return std::nan("");
}

inline std::string feature_id_of(const GeoJsonFeature& f) {
  if (!f.id) return "<no id>";
  if (const auto* s = std::get_if<std::string>(&*f.id)) return *s;
  return "<numeric id>";
}

// The positions of a Point or LineString feature.
inline std::vector<std::pair<double, double>> positions(const GeoJsonFeature& f) {
  std::vector<std::pair<double, double>> out;
  if (!f.geometry) return out;
  if (const auto* p = std::get_if<GeoJsonPoint>(&f.geometry->value)) out.emplace_back(p->coordinates[0], p->coordinates[1]);
  if (const auto* l = std::get_if<GeoJsonLineString>(&f.geometry->value)) {
    for (const auto& q : l->coordinates) out.emplace_back(q[0], q[1]);
  }
  return out;
}

inline std::uint64_t outcome_count(const OutcomeTable& table, const std::string& type, const std::string& reason) {
  for (const auto& e : table.to_entries()) {
    if (e.entity_type == type && e.reason == reason) return e.count;
  }
  return 0;
}

}  // namespace tolvane::testing
