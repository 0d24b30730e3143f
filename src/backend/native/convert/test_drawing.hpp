#pragma once
// Hand-made drawings for the converter's tests: entities added to model space or to block
// definitions with handles of their own, and lookups into the features a walk produced.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "conversion_tally.hpp"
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
