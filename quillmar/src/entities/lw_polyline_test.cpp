/*
 * Tests the lightweight polyline: its defaults, a box from the vertices alone, translation worked
 * out in the OCS, and bulge inversion for orientation-reversing matrices only. It also checks that
 * scaling leaves widths and thickness, that a rotation moves the polyline into another plane, and
 * that scale 0 collapses it. The helpers vertex and lw build vertices and polylines in one call.
 */
#include "entities/lw_polyline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

// Vertex ids stay 0, so vertices compare on location, bulge and widths.
LwPolylineVertex vertex(double x, double y, double bulge = 0, double start_width = 0, double end_width = 0) {
  return {{x, y}, bulge, start_width, end_width, 0};
}

LwPolyline lw(std::vector<LwPolylineVertex> vertices, double elevation = 0, Vector3D normal = {0, 0, 1}) {
  LwPolyline p;
  p.vertices = std::move(vertices);
  p.elevation = elevation;
  p.normal = normal;
  return p;
}

TEST(LwPolyline, Defaults) {
  const LwPolyline p;
  EXPECT_TRUE(p.vertices.empty());
  EXPECT_EQ(p.constant_width, 0.0);
  EXPECT_EQ(p.elevation, 0.0);
  EXPECT_EQ(p.thickness, 0.0);
  EXPECT_EQ(p.normal, (Vector3D{0, 0, 1}));
  EXPECT_FALSE(p.closed);
  EXPECT_FALSE(p.plinegen);
  EXPECT_EQ(p.get_type_name(), "LWPOLYLINE");
  EXPECT_EQ(LwPolylineVertex{}, (LwPolylineVertex{{0, 0}, 0, 0, 0, 0}));
}

TEST(LwPolyline, BoundingBox) {
  struct Case {
    const char* name;
    LwPolyline p;
    BoundingBox expected;
  };
  // For the -Z normal the OCS x axis points along world -X, so the vertex (1, 2) at elevation 3
  // lands at (-1, 2, -3).
  const Case cases[] = {
      {"no vertices: the zero box, not mapped", lw({}, 5, {1, 0, 0}), {}},
      {"a bulge does not widen the box", lw({vertex(0, 0, 1, 3, 3), vertex(2, 0)}), {{0, 0, 0}, {2, 0, 0}}},
      {"elevation and -Z normal", lw({vertex(1, 2)}, 3, {0, 0, -1}), {{-1, 2, -3}, {-1, 2, -3}}},
      {"elevation with +Z", lw({vertex(1, 2), vertex(-1, 5)}, 4), {{-1, 2, 4}, {1, 5, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.p.get_bounding_box(), c.expected);
  }
}

TEST(LwPolyline, TranslateGoesThroughTheOcs) {
  // A normal of (0, 0, 2) gives the same result as (0, 0, 1): only its direction counts.
  for (const Vector3D normal : {Vector3D{0, 0, 1}, Vector3D{0, 0, 2}}) {
    LwPolyline p = lw({vertex(1, 2), vertex(3, 4)}, 1, normal);
    p.translate({0, 0, 4});
    EXPECT_EQ(p.vertices[0].location, (Vector2D{1, 2}));
    EXPECT_EQ(p.vertices[1].location, (Vector2D{3, 4}));
    EXPECT_EQ(p.elevation, 5.0);
  }
  // With a -Z normal the offset (1, 1, 1) reads (-1, 1, -1) in the OCS, so the vertex goes to (0,
  // 3) and the elevation from 1 to 0.
  LwPolyline down = lw({vertex(1, 2)}, 1, {0, 0, -1});
  down.translate({1, 1, 1});
  EXPECT_EQ(down.vertices[0].location, (Vector2D{0, 3}));
  EXPECT_EQ(down.elevation, 0.0);
  // With no vertices the elevation still takes the z of the offset: 1 + 2.
  LwPolyline empty = lw({}, 1);
  empty.translate({0, 0, 2});
  EXPECT_EQ(empty.elevation, 3.0);
}

TEST(LwPolyline, TransformInvertsBulgesOnlyForReversingMatrices) {
  struct Case {
    const char* name;
    void (*call)(LwPolyline&);
    bool inverted;
  };
  // Each reflection case has a negative determinant; scale 2, the rotation and the identity do
  // not, and mirror_transform adds no bulge change of its own.
  const Case cases[] = {
      {"mirror_x", [](LwPolyline& p) { p.mirror_x(); }, true},
      {"mirror_about_plane", [](LwPolyline& p) { p.mirror_about_plane({1, 1, 1}, {1, 2, 3}); }, true},
      {"scale -1", [](LwPolyline& p) { p.scale(-1); }, true},
      {"transform with a reflection", [](LwPolyline& p) { p.transform(Matrix4::scaling(1, -2, 1)); }, true},
      {"scale 2", [](LwPolyline& p) { p.scale(2); }, false},
      {"rotate", [](LwPolyline& p) { p.rotate({1, 2, 3}, 2.0); }, false},
      {"mirror_transform with the identity: no fix-up of its own",
       [](LwPolyline& p) { p.mirror_transform(Matrix4::identity()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LwPolyline p = lw({vertex(1, 2, 0.5), vertex(3, 4, -1), vertex(5, 6, 0)});
    c.call(p);
    EXPECT_EQ(p.vertices[0].bulge, c.inverted ? -0.5 : 0.5);
    EXPECT_EQ(p.vertices[1].bulge, c.inverted ? 1.0 : -1.0);
    // The zero bulge is negated too, and only its sign bit shows that.
    EXPECT_EQ(std::signbit(p.vertices[2].bulge), c.inverted);  // 0.0 becomes -0.0
  }
}

TEST(LwPolyline, MirrorXNegatesXAndKeepsTheNormal) {
  LwPolyline p = lw({vertex(1, 2, 0.5), vertex(-3, 4, -1)}, 2);
  p.mirror_x();
  // The reflection of x maps +Z onto itself, so the OCS keeps its axes and only the vertex x
  // values change sign.
  EXPECT_EQ(p.normal.z, 1.0);
  expect_near(p.normal, {0, 0, 1});
  EXPECT_EQ(p.vertices[0].location, (Vector2D{-1, 2}));
  EXPECT_EQ(p.vertices[1].location, (Vector2D{3, 4}));
  EXPECT_EQ(p.elevation, 2.0);
}

TEST(LwPolyline, ScaleNeverTouchesWidthsOrThickness) {
  LwPolyline p = lw({vertex(1, 2, 0.5, 0.25, 0.75), vertex(3, 4)}, 3);
  p.constant_width = 1.5;
  p.thickness = 2.5;
  p.closed = true;
  p.scale(2);
  // The location doubles, while bulge, widths and id stay as they were.
  EXPECT_EQ(p.vertices[0], (LwPolylineVertex{{2, 4}, 0.5, 0.25, 0.75, 0}));
  EXPECT_EQ(p.vertices[1].location, (Vector2D{6, 8}));
  // The elevation scales with the points: 3 becomes 6.
  EXPECT_EQ(p.elevation, 6.0);
  EXPECT_EQ(p.constant_width, 1.5);
  EXPECT_EQ(p.thickness, 2.5);
  EXPECT_TRUE(p.closed);
}

TEST(LwPolyline, TransformIntoAnotherPlane) {
  // Rotating the XY plane about the X axis by 90°: the normal becomes -Y, whose OCS X axis is
  // world X and Y axis world Z.
  LwPolyline p = lw({vertex(1, 2), vertex(3, 4)}, 5);
  p.rotate({1, 0, 0}, std::numbers::pi / 2);
  expect_near(p.normal, {0, -1, 0});
  // World points (1, -5, 2) and (3, -5, 4) in the new OCS.
  EXPECT_NEAR(p.vertices[0].location.x, 1, 1e-12);
  EXPECT_NEAR(p.vertices[0].location.y, 2, 1e-12);
  EXPECT_NEAR(p.vertices[1].location.x, 3, 1e-12);
  EXPECT_NEAR(p.vertices[1].location.y, 4, 1e-12);
  EXPECT_NEAR(p.elevation, 5, 1e-12);
}

TEST(LwPolyline, EmptyTransformStillMovesTheElevation) {
  LwPolyline p = lw({}, 1);
  // The elevation 1 moves by the matrix's z translation of 2, through the carry made before the
  // vertex loop.
  p.transform(Matrix4::translation({0, 0, 2}));
  EXPECT_EQ(p.elevation, 3.0);
}

TEST(LwPolyline, ScaleZeroCollapses) {
  LwPolyline p = lw({vertex(1, 2, 0.5), vertex(3, 4)}, 7);
  // Every point collapses to the origin and the normal maps to the zero vector.
  p.scale(0);
  for (const LwPolylineVertex& v : p.vertices) EXPECT_EQ(v.location, (Vector2D{0, 0}));
  EXPECT_EQ(p.elevation, 0.0);
  EXPECT_EQ(p.normal, (Vector3D{0, 0, 0}));
  EXPECT_EQ(p.vertices[0].bulge, 0.5);  // determinant 0 is not negative
  p.translate({1, 2, 3});               // zero normal: zero basis, nothing divided
  EXPECT_EQ(p.vertices[0].location, (Vector2D{0, 0}));
  EXPECT_EQ(p.elevation, 0.0);
}

}  // namespace
}  // namespace quillmar
