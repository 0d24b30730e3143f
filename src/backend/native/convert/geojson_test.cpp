#include "geojson.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "features.hpp"
#include "outcome_table.hpp"

namespace tolvane {
namespace {

std::string float_text(double v) {
  std::string out;
  write_json_float(v, out);
  return out;
}

TEST(GeoJsonWriter, FloatLayout) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {100.0, "100.0"},
      {12.5, "12.5"},
      {0.012, "0.012"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {2e20, "2e+20"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {-2.0, "-2.0"},
      {0.1, "0.1"},
      {123456789.125, "123456789.125"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(float_text(c.value), c.text) << c.value;
}

TEST(GeoJsonWriter, FloatsReadBackExactly) {
  // Every bit pattern that is a finite double, from tiny to huge, in plain or exponent notation.
  std::mt19937_64 bits(7);
  for (int i = 0; i < 20000; ++i) {
    double v;
    const std::uint64_t b = bits();
    std::memcpy(&v, &b, sizeof v);
    if (!std::isfinite(v)) continue;
    const std::string text = float_text(v);
    double back = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(back, v) << text;
  }
}

TEST(GeoJsonWriter, StringEscapes) {
  std::string out;
  write_json_string("a\tb\"c\\d\x01/\x7F\xC3\xA9\n", out);
  EXPECT_EQ(out, "\"a\\tb\\\"c\\\\d\\u0001/\x7F\xC3\xA9\\n\"");
}

TEST(GeoJsonWriter, FeatureMemberOrderAndNulls) {
  GeoJsonFeature f;
  GeoJsonGeometry g;
  g.value = GeoJsonLineString{{Position(0, 0), Position(1.5, -2)}};
  f.geometry = g;
  f.id = std::string("0x1F");
  PropertyMap props;
  props["b"] = JsonValue(std::uint64_t{3});
  props["a"] = JsonValue(3.0);
  f.properties = props;
  std::string out;
  write_feature(f, out);
  EXPECT_EQ(out,
            "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[0.0,0.0],[1.5,-2.0]]},"
            "\"id\":\"0x1F\",\"properties\":{\"a\":3.0,\"b\":3}}");

  std::string bare;
  write_feature(GeoJsonFeature{}, bare);
  EXPECT_EQ(bare, "{\"type\":\"Feature\",\"geometry\":null,\"properties\":null}");
}

TEST(GeoJsonWriter, EveryGeometryKind) {
  GeoJsonGeometry point{{}, GeoJsonPoint{Position(1, std::nan(""))}, {}};
  GeoJsonGeometry empty_line{{}, GeoJsonLineString{}, {}};
  GeoJsonGeometry mp{{}, GeoJsonMultiPolygon{{{{Position(0, 0), Position(1, 0), Position(0, 0)}}}}, {}};
  GeoJsonGeometry gc{std::vector<double>{0, 0, 1, 1}, GeoJsonGeometryCollection{{point}}, {}};
  std::string out;
  write_geometry_object(point, out);
  EXPECT_EQ(out, "{\"type\":\"Point\",\"coordinates\":[1.0,null]}");
  out.clear();
  write_geometry_object(empty_line, out);
  EXPECT_EQ(out, "{\"type\":\"LineString\",\"coordinates\":[]}");
  out.clear();
  write_geometry_object(mp, out);
  EXPECT_EQ(out, "{\"type\":\"MultiPolygon\",\"coordinates\":[[[[0.0,0.0],[1.0,0.0],[0.0,0.0]]]]}");
  out.clear();
  write_geometry_object(gc, out);
  EXPECT_EQ(out,
            "{\"bbox\":[0.0,0.0,1.0,1.0],\"type\":\"GeometryCollection\",\"geometries\":[{\"type\":\"Point\","
            "\"coordinates\":[1.0,null]}]}");
}

TEST(GeoJsonWriter, CollectionWithForeignMembers) {
  GeoJsonFeatureCollection c;
  JsonObject info;
  info["coordinate_status"] = "local-unreferenced";
  c.foreign_members = JsonObject{{"tolvane", JsonValue(info)}};
  EXPECT_EQ(write_feature_collection(c),
            "{\"type\":\"FeatureCollection\",\"features\":[],\"tolvane\":{\"coordinate_status\":\"local-unreferenced\"}}");
}

TEST(Features, PropertiesAndBoundingBox) {
  ConvertedEntity e;
  e.id = "0x10";
  e.entity_type = "LINE";
  e.handle = "0x10";
  e.layer = "WALLS";
  e.source_layer = "0";
  e.block_path = {"A", "B"};
  e.geometry = PolygonGeometry{{{{0, 0}, {4, 0}, {4, 4}, {0, 0}}, {{1, 1}, {2, 1}, {1, 1}}}};
  e.properties = {{"layer", JsonValue("override")}, {"warnings", JsonValue("lost")}};
  e.warnings = {"w1"};
  RunningBBox box;
  std::vector<GeoJsonFeature> features;
  push_feature(box, features, e);
  ASSERT_TRUE(box.set);
  EXPECT_EQ(box.min_x, 0);
  EXPECT_EQ(box.max_x, 4);
  ASSERT_EQ(features.size(), 1u);
  const auto& p = *features[0].properties;
  EXPECT_EQ(p.at("layer"), JsonValue("override"));
  EXPECT_EQ(p.at("source_layer"), JsonValue("0"));
  EXPECT_EQ(p.at("block_path"), JsonValue("A/B"));
  EXPECT_EQ(p.at("space"), JsonValue("model"));
  EXPECT_EQ(p.at("warnings"), JsonValue(JsonArray{JsonValue("w1")}));

  ConvertedEntity plain;
  plain.geometry = PointGeometry{{-1, 10}};
  push_feature(box, features, plain);
  EXPECT_EQ(box.min_x, -1);
  EXPECT_EQ(box.max_y, 10);
  const auto& q = *features[1].properties;
  EXPECT_EQ(q.count("block_path"), 0u);
  EXPECT_EQ(q.count("warnings"), 0u);
  EXPECT_EQ(q.count("source_layer"), 0u);
}

TEST(Features, NanNeverReplacesANumber) {
  RunningBBox box;
  extend_bbox_with_geometry(box, LineStringGeometry{{{std::nan(""), 1}, {5, 2}}});
  EXPECT_EQ(box.min_x, 5);
  EXPECT_EQ(box.max_x, 5);
  extend_bbox_with_geometry(box, PointGeometry{{std::nan(""), std::nan("")}});
  EXPECT_EQ(box.min_y, 1);
}

TEST(OutcomeTable, CountsSamplesAndOrder) {
  OutcomeTable t;
  for (int i = 0; i < 12; ++i) t.record("LINE", "r", "0x" + std::to_string(i));
  t.record("ABCD", "x", "s");
  t.record("ABC", "z", "s");
  t.record("ABC", "y", "s");
  t.record("ABC", "y", "s");
  auto entries = t.to_entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].entity_type, "ABC");
  EXPECT_EQ(entries[0].reason, "y");
  EXPECT_EQ(entries[0].sample_handles, (std::vector<std::string>{"s", "s"}));
  EXPECT_EQ(entries[1].reason, "z");
  EXPECT_EQ(entries[2].entity_type, "ABCD");
  EXPECT_EQ(entries[3].count, 12u);
  ASSERT_EQ(entries[3].sample_handles.size(), 10u);
  EXPECT_EQ(entries[3].sample_handles[9], "0x9");
  EXPECT_TRUE(OutcomeTable().to_entries().empty());
}

}  // namespace
}  // namespace tolvane
