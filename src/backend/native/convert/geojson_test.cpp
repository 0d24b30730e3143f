/*
 * Tests the JSON text writers and the feature and outcome bookkeeping built on them. Float layout
 * is checked three ways: against a fixed table, by reading each text back with std::from_chars,
 * and against a reference rule built on std::to_chars. String escaping is checked against a
 * byte-by-byte escaper. Further tests cover the member order of Feature, geometry and
 * FeatureCollection objects, the fixed and own properties and running bounding box of FeatureSink,
 * and OutcomeTable's counting, ordering, sampling and merging. The randomized tests use fixed
 * seeds, so every run sees the same inputs.
 */
#include "geojson.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <random>

#include "features.hpp"
#include "outcome_table.hpp"

namespace tolvane {
namespace {

// Short alias so the cases read compactly; it only forwards to json_float_text.
std::string float_text(double v) { return json_float_text(v); }

TEST(GeoJsonWriter, FloatLayout) {
  struct Case {
    double value;
    const char* text;
  };
  // The table pins the notation switch. Exponents 0 to 15 print plain (1e15 plain, 1e16 in
  // exponent form), and so do -1 to -5 (1e-5 plain, 1e-6 in exponent form). Whole values gain
  // ".0", non-finite values become null, and -0.0 keeps its sign.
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
  // Streaming the value names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(float_text(c.value), c.text) << c.value;
}

TEST(GeoJsonWriter, FloatsReadBackExactly) {
  // Every bit pattern that is a finite double, from tiny to huge, in plain or exponent notation.
  std::mt19937_64 bits(7);
  // Reinterpreting random 64-bit patterns as doubles reaches subnormals and the whole exponent
  // range. NaN and infinity patterns are skipped because they print as null, which cannot read
  // back as a number.
  for (int i = 0; i < 20000; ++i) {
    double v;
    const std::uint64_t b = bits();
    std::memcpy(&v, &b, sizeof v);
    if (!std::isfinite(v)) continue;
    const std::string text = float_text(v);
    double back = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    // The end pointer must land at the end of the text, so from_chars consumed every character.
    // Note that the equality below treats -0.0 and 0.0 as equal, so the sign of zero is covered
    // only by the layout table.
    ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(back, v) << text;
  }
}

// The layout rule spelled out on std::to_chars's shortest scientific digits.
std::string reference_float_text(double v) {
  // JSON has no number for NaN or infinity, so both become null.
  if (!std::isfinite(v)) return "null";
  // Zero is handled here because the code below works on the magnitude and tests v < 0, which is
  // false for -0.0; signbit keeps that sign.
  if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";
  char buf[64];
  // Shortest round-trip digits of the magnitude in scientific form; for example 12.5 gives
  // "1.25e+01". The sign is added back by hand.
  const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific).ptr;
  const std::string sci(buf, end);
  const std::size_t e = sci.find('e');
  // Mantissa digits without the point: "1.25e+01" gives "125". A one-digit form such as "1e+16"
  // has 'e' at index 1, so only the first character is taken.
  std::string digits = sci.substr(0, 1) + (e > 1 ? sci.substr(2, e - 2) : "");
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The exponent is read after the 'e': "+01" gives 1 and "-06" gives -6.
  const int exponent = std::stoi(sci.substr(e + 1));
  std::string text = v < 0 ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // Exponents 0 to 15 are written in plain notation.
  if (exponent >= 0 && exponent <= 15) {
    // Every digit falls before the point, so zeros pad up to exponent + 1 places and ".0" follows.
    // Digits "1" with exponent 15 give a 1, fifteen zeros and ".0".
    if (n <= exponent + 1) return text + digits + std::string(exponent + 1 - n, '0') + ".0";
    // Otherwise the point goes after exponent + 1 digits: "125" with exponent 1 gives "12.5".
    return text + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  }
  // Exponents -1 to -5 get "0." and -exponent - 1 leading zeros. For 1e-5 that is "0." plus four
  // zeros plus "1", which is "0.00001".
  if (exponent < 0 && exponent >= -5) return text + "0." + std::string(-exponent - 1, '0') + digits;
  // Any other exponent uses the d.ddd form, with the point only when there is more than one digit.
  text += digits.substr(0, 1);
  if (n > 1) text += "." + digits.substr(1);
  // The exponent always carries its sign but no leading zeros, giving "1e-6" and "2e+20" as in the
  // table.
  return text + (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
}

TEST(GeoJsonWriter, FloatLayoutMatchesTheRuleOnManyValues) {
  // Coordinates of every size and precision, whole numbers with trailing zeros, tiny and huge
  // values around each change of notation.
  std::mt19937_64 random(11);
  // A range of the size of projected coordinates.
  std::uniform_real_distribution<double> coordinate(-2e6, 2e6);
  for (int i = 0; i < 20000; ++i) {
    // Four families are tested: raw random doubles, values rounded to three decimals, integers up
    // to a million scaled by 10^-22 to 10^21, and integers below 100000 scaled by 2^-120 to 2^119.
    // These land on both sides of each notation boundary.
    const double values[] = {
        coordinate(random),
        std::round(coordinate(random) * 1000) / 1000,
        static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) *
            std::pow(10.0, static_cast<int>(random() % 44) - 22),
        std::ldexp(static_cast<double>(random() % 100000), static_cast<int>(random() % 240) - 120),
    };
    // Compared as exact text, so any difference in digits, padding or exponent form fails the
    // test.
    for (const double v : values) ASSERT_EQ(float_text(v), reference_float_text(v)) << v;
  }
}

TEST(GeoJsonWriter, StringsMatchAByteByByteEscaper) {
  // Strings of every length around the eight-byte steps, with bytes that need escaping and
  // bytes above 0x7F at every position.
  auto reference = [](std::string_view s) {
    // Reference escaper, written for plainness rather than speed, one byte at a time.
    std::string text = "\"";
    for (const unsigned char c : s) {
      // Only the quote and the backslash get a backslash before the character itself.
      if (c == '"' || c == '\\') {
        text += '\\';
        text += static_cast<char>(c);
      } else if (c < 0x20) {
        static const std::map<unsigned char, std::string> named{
            {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\f', "\\f"}, {'\r', "\\r"}};
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", c);
        text += named.contains(c) ? named.at(c) : std::string(code);
      } else {
        text += static_cast<char>(c);
      }
    }
    return text + "\"";
  };
  // The alphabet mixes plain ASCII, DEL, control bytes, the quote, the backslash, newline and
  // bytes above 0x7F. The NUL is appended separately, because a string literal would end at it.
  const std::string alphabet = std::string("aZ/ \x7F\x1F\"\\\n\x01\xC3\xA9\xFF") + '\0';
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    // Lengths 0 to 39 cross several eight-byte steps.
    std::string s(random() % 40, 'x');
    const std::size_t specials = random() % 4;
    // Up to three random positions are overwritten, and two picks can hit the same position. An
    // empty string is left as it is.
    for (std::size_t k = 0; k < specials && !s.empty(); ++k) {
      s[random() % s.size()] = alphabet[random() % alphabet.size()];
    }
    TextBuffer out;
    write_json_string(s, out);
    ASSERT_EQ(out.view(), reference(s));
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Escapes add only ASCII bytes, so the output's ASCII flag must follow the input exactly.
    ASSERT_EQ(out.is_ascii(), ascii);
  }
}

TEST(GeoJsonWriter, StringEscapes) {
  TextBuffer out;
  write_json_string("a\tb\"c\\d\x01/\x7F\xC3\xA9\n", out);
  EXPECT_EQ(out.view(), "\"a\\tb\\\"c\\\\d\\u0001/\x7F\xC3\xA9\\n\"");
}

TEST(GeoJsonWriter, FeatureMemberOrderAndNulls) {
  GeoJsonFeature f;
  GeoJsonGeometry g;
  g.value = GeoJsonLineString{{Position(0, 0), Position(1.5, -2)}};
  f.geometry = g;
  // The id is written as a JSON string, whatever text it holds.
  f.id = std::string("0x1F");
  PropertyMap props;
  // Inserted b before a, yet written a before b. The unsigned 3 prints as "3" and the double 3.0
  // prints as "3.0".
  props["b"] = JsonValue(std::uint64_t{3});
  props["a"] = JsonValue(3.0);
  f.properties = props;
  TextBuffer out;
  write_feature(f, out);
  // Member order is type, geometry, id, properties.
  EXPECT_EQ(out.view(),
            "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[0.0,0.0],[1.5,-2.0]]},"
            "\"id\":\"0x1F\",\"properties\":{\"a\":3.0,\"b\":3}}");

  TextBuffer bare;
  // A default feature has no id member at all, and its geometry and properties are written as
  // null.
  write_feature(GeoJsonFeature{}, bare);
  EXPECT_EQ(bare.view(), "{\"type\":\"Feature\",\"geometry\":null,\"properties\":null}");
}

TEST(GeoJsonWriter, EveryGeometryKind) {
  // A NaN coordinate is written as null inside the array, not dropped.
  GeoJsonGeometry point{{}, GeoJsonPoint{Position(1, std::nan(""))}, {}};
  GeoJsonGeometry empty_line{{}, GeoJsonLineString{}, {}};
  GeoJsonGeometry mp{{}, GeoJsonMultiPolygon{{{{Position(0, 0), Position(1, 0), Position(0, 0)}}}}, {}};
  // A bbox member, when present, is written before the type.
  GeoJsonGeometry gc{std::vector<double>{0, 0, 1, 1}, GeoJsonGeometryCollection{{point}}, {}};
  TextBuffer out;
  write_geometry_object(point, out);
  EXPECT_EQ(out.view(), "{\"type\":\"Point\",\"coordinates\":[1.0,null]}");
  out.clear();
  write_geometry_object(empty_line, out);
  EXPECT_EQ(out.view(), "{\"type\":\"LineString\",\"coordinates\":[]}");
  out.clear();
  write_geometry_object(mp, out);
  EXPECT_EQ(out.view(), "{\"type\":\"MultiPolygon\",\"coordinates\":[[[[0.0,0.0],[1.0,0.0],[0.0,0.0]]]]}");
  out.clear();
  write_geometry_object(gc, out);
  // A nested geometry is written in full inside "geometries".
  EXPECT_EQ(out.view(),
            "{\"bbox\":[0.0,0.0,1.0,1.0],\"type\":\"GeometryCollection\",\"geometries\":[{\"type\":\"Point\","
            "\"coordinates\":[1.0,null]}]}");
}

TEST(GeoJsonWriter, CollectionWithForeignMembers) {
  GeoJsonFeatureCollection c;
  JsonObject info;
  info["coordinate_status"] = "local-unreferenced";
  // Foreign members follow the features array.
  c.foreign_members = JsonObject{{"tolvane", JsonValue(info)}};
  EXPECT_EQ(write_feature_collection(c),
            "{\"type\":\"FeatureCollection\",\"features\":[],\"tolvane\":{\"coordinate_status\":\"local-unreferenced\"}}");
}

TEST(Features, PropertiesAndBoundingBox) {
  ConvertedEntity e;
  e.id = "0x10";
  e.entity_type = "LINE";
  e.handle = 0x10;
  e.layer = "WALLS";
  e.source_layer = "0";
  e.block_path = "A/B";
  // An outer ring and one hole; the bounding box below is taken over every ring.
  e.geometry = PolygonGeometry{{{{0, 0}, {4, 0}, {4, 4}, {0, 0}}, {{1, 1}, {2, 1}, {1, 1}}}};
  // Key "a" appears twice, so the later value 2 must win. The own "layer" overrides the fixed one,
  // and "warnings" is overridden by the feature warnings.
  e.properties = {{"layer", JsonValue("override")}, {"warnings", JsonValue("lost")}, {"a", 1}, {"a", 2}};
  e.warnings = {"w1"};
  FeatureSink sink;
  push_feature(sink, e);
  ASSERT_TRUE(sink.bbox.set);
  EXPECT_EQ(sink.bbox.min_x, 0);
  EXPECT_EQ(sink.bbox.max_x, 4);
  // Keys in byte order; an own property replaces a fixed one, a later one an earlier one, and
  // the feature warnings replace an own "warnings".
  EXPECT_EQ(sink.features_text(),
            R"({"type":"Feature","geometry":{"type":"Polygon","coordinates":[[[0.0,0.0],[4.0,0.0],[4.0,4.0],)"
            R"([0.0,0.0]],[[1.0,1.0],[2.0,1.0],[1.0,1.0]]]},"id":"0x10","properties":{"a":2,"block_path":"A/B",)"
            R"("entity_type":"LINE","handle":"0x10","layer":"override","source_layer":"0","space":"model",)"
            R"("warnings":["w1"]}})");

  // Defaults: handle 0 prints as "0x0", entity_type and layer are present even when empty, and
  // space is "model". An empty block_path and source_layer leave no member at all, as the expected
  // text shows.
  ConvertedEntity plain;
  plain.id = "model-3";
  plain.geometry = PointGeometry{{-1, 10}};
  // The second feature widens the box to x = -1 and y = 10.
  push_feature(sink, plain);
  EXPECT_EQ(sink.feature_count(), 2u);
  EXPECT_EQ(sink.bbox.min_x, -1);
  EXPECT_EQ(sink.bbox.max_y, 10);
  // The first "},{" is the join between the two features, because the first feature's text holds
  // none.
  const std::string_view second = sink.features_text().substr(sink.features_text().find("},{") + 2);
  EXPECT_EQ(second,
            R"({"type":"Feature","geometry":{"type":"Point","coordinates":[-1.0,10.0]},"id":"model-3",)"
            R"("properties":{"entity_type":"","handle":"0x0","layer":"","space":"model"}})");
  // finish wraps the comma-joined features into a JSON array.
  sink.finish();
  EXPECT_EQ(sink.text().view().front(), '[');
  EXPECT_EQ(sink.text().view().back(), ']');
}

TEST(Features, MultiLineStringAndMultiPolygon) {
  ConvertedEntity lines;
  // The handle prints with "0x" and uppercase hex, all sixteen digits here.
  lines.handle = 0xABCDEF0123456789;
  // An empty second line string prints as [].
  lines.geometry = MultiLineStringGeometry{{{{0, 0}, {1, 1}}, {}}};
  ConvertedEntity polygons;
  polygons.geometry = MultiPolygonGeometry{{{{{0, 0}, {1, 0}, {0, 0}}}, {}}};
  TextBuffer out;
  write_converted_feature(lines, out);
  EXPECT_EQ(out.view(), R"({"type":"Feature","geometry":{"type":"MultiLineString","coordinates":[[[0.0,0.0],)"
                        R"([1.0,1.0]],[]]},"id":"","properties":{"entity_type":"","handle":"0xABCDEF0123456789",)"
                        R"("layer":"","space":"model"}})");
  out.clear();
  write_converted_feature(polygons, out);
  // Only the geometry part is checked; the rest of the feature matches the case above.
  EXPECT_NE(out.view().find(R"({"type":"MultiPolygon","coordinates":[[[[0.0,0.0],[1.0,0.0],[0.0,0.0]]],[]]})"),
            std::string_view::npos);
}

TEST(Features, BoxesJoinAsIfTakenOneByOne) {
  // The points include NaN coordinates and both signs of zero, the inputs where the order of
  // comparisons could change the result.
  const std::vector<Vector2D> points{{std::nan(""), 5}, {3, std::nan("")}, {-0.0, 2}, {0.0, -7}, {9, 1}};
  RunningBBox whole;
  for (const Vector2D& p : points) extend_bbox_with_geometry(whole, PointGeometry{p});
  // Every split is tried, from all points in the second box to all points in the first.
  for (std::size_t cut = 0; cut <= points.size(); ++cut) {
    RunningBBox first, second;
    for (std::size_t i = 0; i < points.size(); ++i) extend_bbox_with_geometry(i < cut ? first : second, PointGeometry{points[i]});
    // Merging the two boxes must equal one box fed every point in order.
    extend_bbox_with_box(first, second);
    EXPECT_EQ(first.set, whole.set);
    for (auto [a, b] : {std::pair{first.min_x, whole.min_x}, {first.min_y, whole.min_y}, {first.max_x, whole.max_x},
                        {first.max_y, whole.max_y}}) {
      // Comparing signbit checks which zero each box kept, since -0.0 == 0.0.
      EXPECT_EQ(std::signbit(a), std::signbit(b)) << cut;
      // NaN is unequal to itself, so two NaNs count as a match.
      EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << cut;
    }
  }
}

TEST(Features, NanNeverReplacesANumber) {
  RunningBBox box;
  // The NaN x is skipped but that point's y of 1 still counts, so x spans only 5 and y spans 1 to
  // 2.
  extend_bbox_with_geometry(box, LineStringGeometry{{{std::nan(""), 1}, {5, 2}}});
  EXPECT_EQ(box.min_x, 5);
  EXPECT_EQ(box.max_x, 5);
  // A point with no number changes nothing.
  extend_bbox_with_geometry(box, PointGeometry{{std::nan(""), std::nan("")}});
  EXPECT_EQ(box.min_y, 1);
}

TEST(OutcomeTable, CountsSamplesAndOrder) {
  OutcomeTable t;
  // Twelve LINE records, to go past the sample limit.
  for (int i = 0; i < 12; ++i) t.record("LINE", "r", "0x" + std::to_string(i));
  t.record("ABCD", "x", "s");
  t.record("ABC", "z", "s");
  t.record("ABC", "y", "s");
  t.record("ABC", "y", "s");
  // Entries are sorted by entity type and then by reason, in byte order: "ABC" before "ABCD"
  // before "LINE".
  auto entries = t.to_entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].entity_type, "ABC");
  EXPECT_EQ(entries[0].reason, "y");
  // Duplicate samples are kept, one per record.
  EXPECT_EQ(entries[0].sample_handles, (std::vector<std::string>{"s", "s"}));
  EXPECT_EQ(entries[1].reason, "z");
  EXPECT_EQ(entries[2].entity_type, "ABCD");
  EXPECT_EQ(entries[3].count, 12u);
  // Only the first ten samples are kept ("0x0" to "0x9"), while the count goes on to 12.
  ASSERT_EQ(entries[3].sample_handles.size(), 10u);
  EXPECT_EQ(entries[3].sample_handles[9], "0x9");
  // An empty table gives no entries.
  EXPECT_TRUE(OutcomeTable().to_entries().empty());
}

TEST(OutcomeTable, MergeKeepsTheFirstSamplesInBookingOrder) {
  OutcomeTable one, first, second;
  for (int i = 0; i < 14; ++i) {
    const std::string sample = "0x" + std::to_string(i);
    // `one` books all 14 records in order; `first` takes records 0 to 6 and `second` takes 7 to
    // 13.
    one.record("LINE", "r", sample);
    (i < 7 ? first : second).record("LINE", "r", sample);
  }
  second.record("ARC", "r", "s");
  // After the merge, the count is 14 and the samples are the seven from `first` followed by the
  // first three of `second`, matching `one` exactly.
  first.merge(std::move(second));
  const auto merged = first.to_entries();
  const auto expected = one.to_entries();
  ASSERT_EQ(merged.size(), 2u);
  // ARC sorts before LINE.
  EXPECT_EQ(merged[0].entity_type, "ARC");
  EXPECT_EQ(merged[1].count, expected[0].count);
  EXPECT_EQ(merged[1].sample_handles, expected[0].sample_handles);
}

}  // namespace
}  // namespace tolvane
