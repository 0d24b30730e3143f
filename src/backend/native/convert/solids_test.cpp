/*
 * Checks the outline conversion through convert_entity_by_type and face_outline_geometry directly.
 * The tests cover SOLID corner order and orientation under both polygonize_closed settings, the
 * object coordinates of a normal, and an insert transform. They also cover 3DFACE bow ties, Z-drop
 * warnings, degenerate and non-finite faces, unusable SOLID normals and coordinate overflow.
 */
#include "solids.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "conversion_expect.hpp"
#include "entity_conversion.hpp"
#include "style.hpp"

namespace tolvane {
namespace {

using namespace tolvane::testing;
using Rings = std::vector<Ring>;
const double kInf = std::numeric_limits<double>::infinity();

quillmar::Solid solid(Vector2D a, Vector2D b, Vector2D c, Vector2D d, double z = 0) {
  return quillmar::Solid({a.x, a.y, z}, {b.x, b.y, z}, {c.x, c.y, z}, {d.x, d.y, z});
}

// The rings of a converted outline: one for a Polygon, one per triangle for a MultiPolygon.
Rings rings_of(const EntityConversion& c) {
  // std::get throws unless the result is Converted, so callers assert "converted" first.
  const FeatureGeometry& g = std::get<Converted>(c).geometry;
  if (const auto* polygon = std::get_if<PolygonGeometry>(&g)) return polygon->rings;
  Rings out;
  for (const auto& p : std::get<MultiPolygonGeometry>(g).polygons) {
    // Each triangle of a bow tie must be a polygon of exactly one ring.
    EXPECT_EQ(p.size(), 1u);
    out.push_back(p.at(0));
  }
  return out;
}

bool is_multipolygon(const EntityConversion& c) {
  return std::holds_alternative<MultiPolygonGeometry>(std::get<Converted>(c).geometry);
}

TEST(Solids, SolidOutlinesRun1243CounterClockwise) {
  struct Case {
    const char* name;
    quillmar::Solid s;
    Rings rings;
  };
  // Traces in 1-2-4-3 order: the unit square is already counter-clockwise. Corner 4 on corner 3 is
  // a consecutive repeat and is dropped. The clockwise case runs (0,0), (0,1), (1,1), (1,0) and is
  // reversed. In the bow tie, edges (1,0)-(0,1) and (1,1)-(0,0) cross at (0.5, 0.5).
  const Case cases[] = {
      {"unit square", solid({0, 0}, {1, 0}, {0, 1}, {1, 1}), {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}},
      {"triangle: corner 4 on corner 3", solid({0, 0}, {1, 0}, {0, 1}, {0, 1}), {{{0, 0}, {1, 0}, {0, 1}, {0, 0}}}},
      {"clockwise corners turned round, still from corner 1", solid({0, 0}, {0, 1}, {1, 0}, {1, 1}),
       {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}},
      // Stored as a 3DFACE would be: 1-2-4-3 crosses at (0.5, 0.5).
      {"bow tie", solid({0, 0}, {1, 0}, {1, 1}, {0, 1}),
       {{{0, 0}, {1, 0}, {0.5, 0.5}, {0, 0}}, {{0.5, 0.5}, {1, 1}, {0, 1}, {0.5, 0.5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The outline is a polygon whatever polygonize_closed says, so both settings must give the
    // same rings.
    for (const bool polygonize : {false, true}) {
      ConvertOptions options;
      options.polygonize_closed = polygonize;
      const EntityConversion result = convert_entity_by_type(c.s, options, {});
      ASSERT_EQ(reason_of(result), "converted");
      EXPECT_EQ(rings_of(result), c.rings);
      EXPECT_EQ(is_multipolygon(result), c.rings.size() == 2);
      EXPECT_EQ(describe(result), Strings{"is_closed=true"});
      // Every corner lies at Z 0, so no Z is dropped and there is no warning.
      EXPECT_TRUE(std::get<Converted>(result).warnings.empty());
    }
  }
}

TEST(Solids, SolidLiesInTheObjectCoordinatesOfItsNormal) {
  quillmar::Solid down = solid({1, 0}, {2, 0}, {1, 1}, {2, 1}, 5);
  down.normal = {0, 0, -1};  // object x runs along -X, z along -Z
  const EntityConversion result = convert_entity_by_type(down, {}, {});
  // Lifted, the corners run (-1,0), (-2,0), (-2,1), (-1,1), which is clockwise, so they are
  // reversed from the first corner; elevation 5 leaves a nonzero Z, hence the warning.
  EXPECT_EQ(rings_of(result), (Rings{{{-1, 0}, {-1, 1}, {-2, 1}, {-2, 0}, {-1, 0}}}));
  EXPECT_EQ(std::get<Converted>(result).warnings, Strings{kZDroppedWarning});

  InsertContext placed;
  // Scale 2 then shift 10 in X: the unit square becomes (10,0) to (12,2).
  placed.transform.linear = {2, 0, 0, 0, 2, 0, 0, 0, 2};
  placed.transform.translation = {10, 0, 0};
  const quillmar::Solid s = solid({0, 0}, {1, 0}, {0, 1}, {1, 1});
  EXPECT_EQ(rings_of(convert_entity_by_type(s, {}, placed)),
            (Rings{{{10, 0}, {12, 0}, {12, 2}, {10, 2}, {10, 0}}}));
}

TEST(Solids, FaceOutlinesRun1234) {
  struct Case {
    const char* name;
    quillmar::Face3D f;
    std::string outcome;
    Rings rings;
    bool z_note;
  };
  using F = quillmar::Face3D;
  const Case cases[] = {
      // The Part's bow tie: two triangles either side of (0.5, 0.5), the one with corner 1 first.
      {"bow tie", F({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}), "converted",
       {{{0, 0}, {1, 0}, {0.5, 0.5}, {0, 0}}, {{0.5, 0.5}, {1, 1}, {0, 1}, {0.5, 0.5}}}, false},
      {"corner 4 on corner 1 closes the ring", F({0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 0, 5}), "converted",
       {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}, true},
      {"vertical face", F({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}),
       "skipped: degenerate 3DFACE: fewer than three distinct corners", {}, false},
      {"vertical face with collinear corners", F({0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {0, 0, 1}),
       "skipped: degenerate 3DFACE: zero-area outline", {}, false},
      {"nearly collinear", F({0, 0, 0}, {1e6, 0, 0}, {2e6, 1e-7, 0}, {0, 0, 0}),
       "skipped: degenerate 3DFACE: zero-area outline", {}, false},
      {"NaN corner", F({0, 0, kNaN}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}), "failed: non-finite coordinates", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntityConversion result = convert_entity_by_type(c.f, {}, {});
    ASSERT_EQ(reason_of(result), c.outcome);
    // Only converted cases have rings and warnings to compare.
    if (c.outcome != "converted") continue;
    EXPECT_EQ(rings_of(result), c.rings);
    EXPECT_EQ(describe(result), Strings{"is_closed=true"});
    EXPECT_EQ(std::get<Converted>(result).warnings, c.z_note ? Strings{kZDroppedWarning} : Strings{});
  }
}

TEST(Solids, UnusableSolids) {
  struct Case {
    const char* name;
    quillmar::Solid s;
    Vector3D normal;
    std::string outcome;
  };
  // Corner finiteness is checked before the normal, so an infinite corner reports non-finite
  // coordinates; the two-corner SOLID becomes (0,0), (1,0), (1,0), (0,0) in 1-2-4-3 order.
  const Case cases[] = {
      {"zero normal", solid({0, 0}, {1, 0}, {0, 1}, {1, 1}), {0, 0, 0}, "failed: zero or non-finite extrusion normal"},
      {"NaN normal", solid({0, 0}, {1, 0}, {0, 1}, {1, 1}), {0, kNaN, 1},
       "failed: zero or non-finite extrusion normal"},
      {"infinite corner", solid({0, 0}, {1, 0}, {0, 1}, {1, 1}, kInf), {0, 0, 1}, "failed: non-finite coordinates"},
      {"two corners", solid({0, 0}, {1, 0}, {0, 0}, {1, 0}), {0, 0, 1},
       "skipped: degenerate SOLID: fewer than three distinct corners"},
      {"collinear", solid({0, 0}, {1, 0}, {2, 0}, {3, 0}), {0, 0, 1}, "skipped: degenerate SOLID: zero-area outline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quillmar::Solid s = c.s;
    s.normal = c.normal;
    EXPECT_EQ(reason_of(convert_entity_by_type(s, {}, {})), c.outcome);
  }
  InsertContext overflow;
  // The corners are finite, but 1e308 times the corner X of 1e10 overflows during mapping.
  overflow.transform.linear = {1e308, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(reason_of(convert_entity_by_type(solid({0, 0}, {1e10, 0}, {0, 1}, {1, 1}), {}, overflow)),
            "failed: non-finite coordinates");
}

TEST(Solids, OutlineRuleOnItsOwn) {
  // A bow tie whose first and third edges cross: the triangle with the first corner comes first.
  const auto outline = face_outline_geometry({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  const auto& triangles = std::get<MultiPolygonGeometry>(std::get<FeatureGeometry>(outline)).polygons;
  ASSERT_EQ(triangles.size(), 2u);
  EXPECT_EQ(triangles[0][0], (Ring{{0, 0}, {1, 1}, {0, 2}, {0, 0}}));
  EXPECT_EQ(triangles[1][0], (Ring{{1, 1}, {2, 0}, {2, 2}, {1, 1}}));
  // A corner on the opposite edge is no crossing: the outline stays one polygon.
  const auto touching = face_outline_geometry({{0, 0}, {2, 0}, {2, 2}, {1, 0}});
  EXPECT_EQ(std::get<PolygonGeometry>(std::get<FeatureGeometry>(touching)).rings,
            (Rings{{{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 0}}}));
  // The repeat of (0,0) is dropped, and the NaN point never equals its neighbour, leaving two
  // positions: too few corners.
  EXPECT_EQ(std::get<OutlineFault>(face_outline_geometry({{0, 0}, {0, 0}, {kNaN, 0}})), OutlineFault::TooFewCorners);
}

}  // namespace
}  // namespace tolvane
