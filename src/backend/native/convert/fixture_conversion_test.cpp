// Entities of real drawings converted one by one and compared with the DXF export of the same
// drawing. The 2D polylines of the PolyLine2D drawing lie only in block definitions that no
// model-space entity references, so a whole conversion never reaches them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing_source.hpp"
#include "dxf_reader.hpp"
#include "entity_conversion.hpp"
#include "fixtures.hpp"
#include "ring_nesting.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

using testing_support::DxfDocument;
using testing_support::DxfRecord;

bool near(const Vector2D& a, const Vector2D& b) { return std::abs(a.x - b.x) <= 1e-9 && std::abs(a.y - b.y) <= 1e-9; }

struct DxfVertex {
  Vector2D at;
  double bulge = 0;
};

// The polyline's vertices: the VERTEX records that follow it.
std::vector<DxfVertex> vertices_after(const std::vector<DxfRecord>& records, std::size_t index) {
  std::vector<DxfVertex> out;
  for (std::size_t i = index + 1; i < records.size() && records[i].type == "VERTEX"; ++i) {
    out.push_back({*records[i].point2(10), records[i].real(42).value_or(0)});
  }
  return out;
}

// Every converted position lies on the polyline: on a vertex, on the straight segment between
// two vertices, or on the arc that a bulge puts between them; and the vertices come in order.
void expect_on_polyline(const std::vector<Vector2D>& positions, const std::vector<DxfVertex>& vertices, bool closed) {
  ASSERT_GE(vertices.size(), 2u);
  ASSERT_FALSE(positions.empty());
  EXPECT_TRUE(near(positions.front(), vertices.front().at));
  EXPECT_TRUE(near(positions.back(), closed ? vertices.front().at : vertices.back().at));
  std::size_t k = 0;  // the segment the walk is on: from vertex k to vertex k + 1
  for (std::size_t i = 1; i + 1 < positions.size(); ++i) {
    const std::size_t segments = closed ? vertices.size() : vertices.size() - 1;
    if (k + 1 < segments && near(positions[i], vertices[k + 1].at)) {
      ++k;
      continue;
    }
    const DxfVertex& a = vertices[k];
    const Vector2D b = vertices[(k + 1) % vertices.size()].at;
    ASSERT_NE(a.bulge, 0.0) << "a point between two vertices of a straight segment";
    // The arc's centre and radius from the chord and the bulge (the tangent of a quarter of the
    // included angle; positive turns counter-clockwise).
    const double dx = b.x - a.at.x, dy = b.y - a.at.y, chord = std::hypot(dx, dy);
    const double half = chord / 2, sagitta = std::abs(a.bulge) * half;
    const double radius = (sagitta * sagitta + half * half) / (2 * sagitta);
    const double side = (radius - sagitta) * (a.bulge > 0 ? 1 : -1);
    const Vector2D centre{(a.at.x + b.x) / 2 - dy / chord * side, (a.at.y + b.y) / 2 + dx / chord * side};
    EXPECT_NEAR(std::hypot(positions[i].x - centre.x, positions[i].y - centre.y), radius, 1e-9);
  }
  EXPECT_EQ(k + 1, closed ? vertices.size() : vertices.size() - 1) << "not every vertex was passed";
}

TEST(FixtureConversion, PolyLine2DBlocksMatchTheDxf) {
  REQUIRE_FIXTURES(root);
  const auto dwg = root / "dwg" / "entities" / "2000" / "PolyLine2D.dwg";
  const auto dxf = DxfDocument::read_file(root / "dwg" / "entities" / "2000" / "PolyLine2D.dxf");
  ASSERT_TRUE(dxf.has_value());
  auto read = read_document(testing_support::read_file(dwg), false);
  ASSERT_TRUE(read.has_value()) << read.error().chain();
  const quillmar::Document& document = read->document;

  std::size_t polylines = 0;
  const std::vector<DxfRecord>& records = dxf->blocks();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const DxfRecord& r = records[i];
    if (r.type != "POLYLINE" && r.type != "LINE") continue;
    const quillmar::Entity* entity = document.find_entity(r.handle().value_or(0));
    ASSERT_NE(entity, nullptr) << r.type;
    SCOPED_TRACE(r.type + " " + quillmar::format_hex(entity->get_handle()));
    const EntityConversion result = convert_entity_by_type(*entity, {}, {});
    ASSERT_TRUE(std::holds_alternative<Converted>(result));
    const auto& line = std::get<LineStringGeometry>(std::get<Converted>(result).geometry).positions;
    if (r.type == "LINE") {
      ASSERT_EQ(line.size(), 2u);
      EXPECT_TRUE(near(line[0], *r.point2(10)));
      EXPECT_TRUE(near(line[1], *r.point2(11)));
      continue;
    }
    ASSERT_EQ(entity->kind(), quillmar::EntityKind::Polyline2D);
    const bool closed = (r.integer(70).value_or(0) & 1) != 0;
    expect_on_polyline(line, vertices_after(records, i), closed);

    ConvertOptions polygonize;
    polygonize.polygonize_closed = true;
    const EntityConversion as_polygon = convert_entity_by_type(*entity, polygonize, {});
    const auto& geometry = std::get<Converted>(as_polygon).geometry;
    EXPECT_EQ(std::holds_alternative<PolygonGeometry>(geometry), closed);
    ++polylines;
  }
  EXPECT_EQ(polylines, 2u);  // a straight one with widths and a closed one of two half circles
}

// The hatch of the example drawings (R14 to 2018): six line edges, one ring through the DXF's
// edge starts, counter-clockwise from the first.
TEST(FixtureConversion, ExampleHatchIsTheDxfHexagon) {
  REQUIRE_FIXTURES(root);
  for (const char* name : {"example_r14", "example_2000", "example_2004", "example_2007", "example_2010",
                           "example_2013", "example_2018"}) {
    SCOPED_TRACE(name);
    const auto dir = root / "dwg" / "versions";
    const auto dxf = DxfDocument::read_file(dir / (std::string(name) + ".dxf"));
    ASSERT_TRUE(dxf.has_value());
    std::vector<Vector2D> starts;
    for (const DxfRecord& r : dxf->entities()) {
      if (r.type != "HATCH" || r.handle() != 0x24F) continue;
      for (std::size_t i = 0; i + 1 < r.pairs.size(); ++i) {
        if (r.pairs[i].code == 72) starts.push_back({*r.pairs[i + 1].real(), *r.pairs[i + 2].real()});
      }
    }
    ASSERT_EQ(starts.size(), 6u);
    auto read = read_document(testing_support::read_file(dir / (std::string(name) + ".dwg")), false);
    ASSERT_TRUE(read.has_value()) << read.error().chain();
    const quillmar::Entity* entity = read->document.find_entity(0x24F);
    ASSERT_NE(entity, nullptr);
    const EntityConversion result = convert_entity_by_type(*entity, {}, {});
    ASSERT_TRUE(std::holds_alternative<Converted>(result));
    const Converted& converted = std::get<Converted>(result);
    const auto& rings = std::get<PolygonGeometry>(converted.geometry).rings;
    ASSERT_EQ(rings.size(), 1u);
    ASSERT_EQ(rings[0].size(), 7u);
    EXPECT_TRUE(near(rings[0][0], {1403.271282119223, 1189.00937966363}));
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(near(rings[0][i], starts[i])) << i;
    EXPECT_EQ(rings[0][6], rings[0][0]);
    EXPECT_GT(ring_signed_area(rings[0]), 0.0);
    EXPECT_TRUE(converted.warnings.empty());
    ASSERT_EQ(converted.properties.size(), 3u);
    EXPECT_EQ(converted.properties[0].key, "is_closed");
    EXPECT_EQ(converted.properties[1].key, "hatch_pattern");
    EXPECT_EQ(converted.properties[1].value, JsonValue("ANGLE"));
    EXPECT_EQ(converted.properties[2].key, "hatch_solid");
    EXPECT_EQ(converted.properties[2].value, JsonValue(false));
  }
}

}  // namespace
}  // namespace tolvane
