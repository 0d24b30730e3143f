#pragma once
// The GeoJSON records the converter writes, and the compact text writer.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json_value.hpp"
#include "text_buffer.hpp"

namespace tolvane {

// One position: the converter stores exactly x and y; more values live on the heap.
class Position {
 public:
  Position() = default;
  Position(double x, double y) : inline_{x, y}, size_(2) {}
  explicit Position(const std::vector<double>& values);

  std::size_t size() const { return size_; }
  double operator[](std::size_t i) const { return i < 2 ? inline_[i] : extra_[i - 2]; }
  friend bool operator==(const Position& a, const Position& b);

 private:
  std::array<double, 2> inline_{0.0, 0.0};
  std::vector<double> extra_;
  std::size_t size_ = 0;
};

using PositionList = std::vector<Position>;
using PropertyMap = JsonObject;                  // keys ordered by their bytes
using ForeignMembers = JsonObject;

struct GeoJsonGeometry;

struct GeoJsonPoint { Position coordinates; };
struct GeoJsonMultiPoint { PositionList coordinates; };
struct GeoJsonLineString { PositionList coordinates; };
struct GeoJsonMultiLineString { std::vector<PositionList> coordinates; };
struct GeoJsonPolygon { std::vector<PositionList> coordinates; };
struct GeoJsonMultiPolygon { std::vector<std::vector<PositionList>> coordinates; };
struct GeoJsonGeometryCollection { std::vector<GeoJsonGeometry> geometries; };

struct GeoJsonGeometry {
  std::optional<std::vector<double>> bbox;
  std::variant<GeoJsonPoint, GeoJsonMultiPoint, GeoJsonLineString, GeoJsonMultiLineString, GeoJsonPolygon,
               GeoJsonMultiPolygon, GeoJsonGeometryCollection>
      value;
  std::optional<ForeignMembers> foreign_members;
};

struct GeoJsonFeature {
  std::optional<std::vector<double>> bbox;
  std::optional<GeoJsonGeometry> geometry;
  std::optional<std::variant<std::string, JsonValue>> id;  // a string id, or a JSON number
  std::optional<PropertyMap> properties;
  std::optional<ForeignMembers> foreign_members;
};

struct GeoJsonFeatureCollection {
  std::vector<GeoJsonFeature> features;
  std::optional<ForeignMembers> foreign_members;
};

// The whole document as compact JSON text. Writing to memory cannot fail.
std::string write_feature_collection(const GeoJsonFeatureCollection& collection);
void write_feature(const GeoJsonFeature& feature, TextBuffer& out);
void write_geometry_object(const GeoJsonGeometry& geometry, TextBuffer& out);

// Number and string forms shared by the writers.
void write_json_float(double value, TextBuffer& out);
// Marks the buffer as not ASCII when the text holds a byte above 0x7F.
void write_json_string(std::string_view text, TextBuffer& out);
void write_json_value(const JsonValue& value, TextBuffer& out);
void write_json_object(const JsonObject& object, TextBuffer& out);
void write_json_unsigned(std::uint64_t value, TextBuffer& out);

// The same forms as text of their own (tests and messages).
std::string json_text(const JsonValue& value);
std::string json_float_text(double value);
std::string json_string_text(std::string_view text);

}  // namespace tolvane
