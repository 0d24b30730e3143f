// Entities of real drawings converted one by one and compared with the DXF export of the same
// drawing. The 2D polylines of the PolyLine2D drawing lie only in block definitions that no
// model-space entity references, so a whole conversion never reaches them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing_source.hpp"
#include "dxf_reader.hpp"
#include "entity_conversion.hpp"
#include "fixtures.hpp"
#include "geometry/bounding_box.hpp"
#include "ring_nesting.hpp"
#include "splines.hpp"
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

// The NURBS data of a DXF SPLINE: degree (71), knots (40), control points (10), fit points (11),
// fit tolerance (44).
struct DxfSpline {
  int degree = 0;
  std::vector<double> knots;
  std::vector<Vector3D> control_points;
  std::vector<Vector3D> fit_points;
  double fit_tolerance = 0;
};

DxfSpline spline_of(const DxfRecord& r) {
  DxfSpline s;
  s.degree = static_cast<int>(r.integer(71).value_or(0));
  s.fit_tolerance = r.real(44).value_or(0);
  const auto& pairs = r.pairs;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].code == 40) s.knots.push_back(*pairs[i].real());
    if ((pairs[i].code == 10 || pairs[i].code == 11) && i + 2 < pairs.size()) {
      const Vector3D p{*pairs[i].real(), *pairs[i + 1].real(), *pairs[i + 2].real()};
      (pairs[i].code == 10 ? s.control_points : s.fit_points).push_back(p);
    }
  }
  return s;
}

double distance(const Vector2D& a, const Vector3D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The distance from q to the curve over [t0, t1]: the nearest of many samples, then a golden
// section search between that sample's neighbours.
double distance_to_curve(const NurbsCurve& curve, double t0, double t1, const Vector2D& q) {
  constexpr int kSamples = 512;
  const auto at = [&](double t) { return distance(q, *evaluate_nurbs_point(curve, t)); };
  int best = 0;
  double best_distance = at(t0);
  for (int i = 1; i <= kSamples; ++i) {
    const double d = at(t0 + (t1 - t0) * i / kSamples);
    if (d < best_distance) best_distance = d, best = i;
  }
  double a = t0 + (t1 - t0) * std::max(best - 1, 0) / kSamples;
  double b = t0 + (t1 - t0) * std::min(best + 1, kSamples) / kSamples;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 100; ++i) {
    const double c = b - g * (b - a), d = a + g * (b - a);
    if (at(c) < at(d)) {
      b = d;
    } else {
      a = c;
    }
  }
  return std::min(best_distance, at((a + b) / 2));
}

// How far the curve over [t0, t1] strays from the polyline through the positions, by 20000 of
// its points.
double distance_from_curve(const NurbsCurve& curve, double t0, double t1, const std::vector<Vector2D>& line) {
  double worst = 0;
  for (int i = 0; i <= 20000; ++i) {
    const Vector3D q = *evaluate_nurbs_point(curve, t0 + (t1 - t0) * i / 20000);
    double best = distance(line.front(), q);
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
      const Vector2D a = line[k], b = line[k + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
      const double s = length2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
      best = std::min(best, distance(Vector2D{a.x + s * dx, a.y + s * dy}, q));
    }
    worst = std::max(worst, best);
  }
  return worst;
}

// The two SPLINEs of the example drawings are stored as fit data; the DXF exports hold the
// control points and knots the CAD program computed from it. 0x16E (six fit points, both end
// tangents) is that same curve; 0x894 (five, no start tangent) was fitted within a tolerance of
// 1, so the curve through its fit points may stand off the DXF's by up to that much.
TEST(FixtureConversion, ExampleSplinesFollowTheDxfCurves) {
  REQUIRE_FIXTURES(root);
  for (const char* name : {"example_r13", "example_r14", "example_2000", "example_2004", "example_2007",
                           "example_2010", "example_2013", "example_2018"}) {
    const auto dir = root / "dwg" / "versions";
    const auto dxf = DxfDocument::read_file(dir / (std::string(name) + ".dxf"));
    ASSERT_TRUE(dxf.has_value());
    auto read = read_document(testing_support::read_file(dir / (std::string(name) + ".dwg")), false);
    ASSERT_TRUE(read.has_value()) << read.error().chain();
    for (const std::uint64_t handle : {0x16E, 0x894}) {
      SCOPED_TRACE(std::string(name) + " " + quillmar::format_hex(handle));
      const auto record = std::find_if(dxf->entities().begin(), dxf->entities().end(),
                                       [&](const DxfRecord& r) { return r.type == "SPLINE" && r.handle() == handle; });
      ASSERT_NE(record, dxf->entities().end());
      const DxfSpline expected = spline_of(*record);
      ASSERT_EQ(expected.degree, 3);
      const auto points = collect_weighted_control_points(expected.control_points, {}, true);
      ASSERT_TRUE(nurbs_knots_usable(3, expected.knots, points.size()));
      const NurbsCurve curve(3, expected.knots, points);
      const double t0 = expected.knots[3], t1 = expected.knots[points.size()];

      std::vector<Vector3D> samples;
      for (int i = 0; i <= 1000; ++i) samples.push_back(*evaluate_nurbs_point(curve, t0 + (t1 - t0) * i / 1000));
      const auto box = quillmar::BoundingBox::from_points(samples);
      const double extent = std::hypot(box.max.x - box.min.x, box.max.y - box.min.y);
      const double bound = std::max(1e-6 * extent, expected.fit_tolerance);

      const quillmar::Entity* entity = read->document.find_entity(handle);
      ASSERT_NE(entity, nullptr);
      const EntityConversion result = convert_entity_by_type(*entity, {}, {});
      ASSERT_TRUE(std::holds_alternative<Converted>(result));
      const Converted& converted = std::get<Converted>(result);
      const auto& line = std::get<LineStringGeometry>(converted.geometry).positions;
      EXPECT_LE(distance(line.front(), samples.front()), 1e-9 * extent);
      EXPECT_LE(distance(line.back(), samples.back()), 1e-9 * extent);
      for (const Vector2D& p : line) EXPECT_LE(distance_to_curve(curve, t0, t1, p), bound);
      // Sampled knot span by knot span, so every fit point is a vertex.
      for (const Vector3D& f : expected.fit_points) {
        const auto is_f = [&](const Vector2D& p) { return distance(p, f) <= 1e-9 * extent; };
        EXPECT_TRUE(std::any_of(line.begin(), line.end(), is_f));
      }

      // Both curves are too long for the chord tolerance 0.05 within 256 segments, which go to
      // the spans that miss it most: 64, 64, 64, 32 and 32 for 0x16E's five spans, whose line then
      // strays up to 0.19 from the curve (0.153 for 256 segments evenly over the whole); 64 each
      // for three of 0x894's four and 32 for the fourth, which meets the tolerance there. 0x16E's
      // fit tolerance is 1e-10, too small for a note.
      EXPECT_LE(distance_from_curve(curve, t0, t1, line), handle == 0x16E ? 0.19 : bound);
      std::vector<std::string> warnings{quillmar::format(
          "spline tessellation capped at {} segments; chord tolerance not met", handle == 0x16E ? 256 : 224)};
      if (handle == 0x894) {
        warnings.insert(warnings.begin(), "spline drawn through its fit points; the CAD program only approximates "
                                          "them within the fit tolerance of 1 drawing units");
      }
      EXPECT_EQ(converted.warnings, warnings);
    }
  }
}

}  // namespace
}  // namespace tolvane
