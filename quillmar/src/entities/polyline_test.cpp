/*
 * Tests curve-type codes, the defaults and type names of the polyline kinds, and their geometry.
 * For the 2D polyline it covers the box, translation and transform in its OCS, including bulges
 * flipped by a mirror and widths left unchanged. For the 3D and plain polylines it covers their
 * vertex lists in world coordinates.
 */
#include "entities/polyline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

Polyline2DVertex vertex2d(Vector3D location, double bulge = 0, double start_width = 0, double end_width = 0) {
  Polyline2DVertex v;
  v.location = location;
  v.bulge = bulge;
  v.start_width = start_width;
  v.end_width = end_width;
  return v;
}

TEST(CurveType, OnlyFiveSixAndEightNameACurve) {
  struct Case {
    std::int64_t code;
    CurveType expected;
  };
  // Only the exact codes 5, 6 and 8 name a curve. Code 7, a negative code and 0x10006, whose low
  // 16 bits are 6, all give None.
  const Case cases[] = {{0, CurveType::None},         {5, CurveType::QuadraticBSpline}, {6, CurveType::CubicBSpline},
                        {7, CurveType::None},         {8, CurveType::Bezier},           {-6, CurveType::None},
                        {0x10006, CurveType::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(curve_type_from_code(c.code), c.expected);
  }
  // The enumerator's value equals its code, which is 6 for the cubic B-spline.
  EXPECT_EQ(static_cast<int>(CurveType::CubicBSpline), 6);
}

TEST(Polyline, DefaultsAndTypeNames) {
  const Polyline2D p2;
  EXPECT_TRUE(p2.vertices.empty());
  EXPECT_EQ(p2.start_width, 0.0);
  EXPECT_EQ(p2.end_width, 0.0);
  EXPECT_EQ(p2.thickness, 0.0);
  EXPECT_EQ(p2.elevation, 0.0);
  EXPECT_EQ(p2.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(p2.flags, 0);
  EXPECT_EQ(p2.curve_type, CurveType::None);

  const Polyline3D p3;
  EXPECT_TRUE(p3.vertices.empty());
  EXPECT_EQ(p3.normal, (Vector3D{0, 0, 1}));
  EXPECT_FALSE(p3.closed || p3.spline_fit || p3.is_polygon_mesh || p3.closed_in_n || p3.is_polyface_mesh ||
               p3.plinegen);
  EXPECT_TRUE(p3.is_3d_polyline);
  EXPECT_EQ(p3.curve_type, CurveType::None);

  const Polyline p;
  EXPECT_EQ(p.get_type_name(), "POLYLINE");
  EXPECT_EQ(p2.get_type_name(), "POLYLINE");
  EXPECT_EQ(p3.get_type_name(), "POLYLINE");
  EXPECT_EQ(p.kind(), EntityKind::Polyline);
  EXPECT_EQ(p2.kind(), EntityKind::Polyline2D);
  EXPECT_EQ(p3.kind(), EntityKind::Polyline3D);
}

TEST(Polyline2D, BoxUsesTheVerticesOwnZNotTheElevation) {
  Polyline2D p;
  EXPECT_EQ(p.get_bounding_box(), BoundingBox{});
  p.elevation = 7;
  // The elevation of 7 does not enter the box, since both vertex z values are 0, and the widths of
  // 5 at the first vertex do not widen it.
  p.vertices = {vertex2d({0, 0, 0}, 1, 5, 5), vertex2d({4, 3, 0})};
  EXPECT_EQ(p.get_bounding_box(), (BoundingBox{{0, 0, 0}, {4, 3, 0}}));
  p.normal = {0, 0, -1};
  // With normal (0,0,-1) the OCS x axis is world -x, so OCS x from 0 to 4 becomes world x from -4
  // to 0, while y is unchanged.
  EXPECT_EQ(p.get_bounding_box(), (BoundingBox{{-4, 0, 0}, {0, 3, 0}}));
}

TEST(Polyline2D, TranslatePutsTheNormalComponentIntoEachVertex) {
  Polyline2D p;
  p.elevation = 7;
  p.vertices = {vertex2d({0, 0, 0}), vertex2d({4, 3, 0})};
  // With the default normal, the whole offset (1,1,2) goes into each vertex, z included, and the
  // elevation stays 7.
  p.translate({1, 1, 2});
  EXPECT_EQ(p.vertices[0].location, (Vector3D{1, 1, 2}));
  EXPECT_EQ(p.vertices[1].location, (Vector3D{5, 4, 2}));
  EXPECT_EQ(p.elevation, 7.0);

  p.normal = {0, 0, -3};
  // With normal (0,0,-3) the offset (1,0,1) becomes OCS (-1,0,-1), so the first vertex moves from
  // (1,1,2) to (0,1,1).
  p.translate({1, 0, 1});
  EXPECT_EQ(p.vertices[0].location, (Vector3D{0, 1, 1}));
}

TEST(Polyline2D, TransformBody) {
  const auto make = [] {
    Polyline2D p;
    p.elevation = 7;
    p.start_width = 0.5;
    p.vertices = {vertex2d({1, 2, 3}, 0.5, 0.25, 0.75), vertex2d({4, 5, 6}, -1)};
    p.vertices[0].tangent_direction = 0.3;
    p.vertices[0].id = 9;
    p.vertices[0].flags = 1;
    return p;
  };

  Polyline2D mirrored = make();
  // Mirroring in y negates each location's y and each bulge, and leaves both widths unchanged.
  mirrored.mirror_y();
  EXPECT_EQ(mirrored.vertices[0].bulge, -0.5);
  EXPECT_EQ(mirrored.vertices[1].bulge, 1.0);
  EXPECT_EQ(mirrored.vertices[0].location, (Vector3D{1, -2, 3}));
  EXPECT_EQ(mirrored.vertices[0].start_width, 0.25);
  EXPECT_EQ(mirrored.vertices[0].end_width, 0.75);

  Polyline2D scaled = make();
  scaled.scale(3);
  // Scaling by 3 changes only the location. Widths, bulge, tangent direction, id and flags come
  // through unchanged, as do the polyline's elevation and start width.
  EXPECT_EQ(scaled.vertices[0], (Polyline2DVertex{{3, 6, 9}, 0.25, 0.75, 0.5, 0.3, 9, 1}));
  EXPECT_EQ(scaled.vertices[1].bulge, -1.0);
  EXPECT_EQ(scaled.elevation, 7.0);
  EXPECT_EQ(scaled.start_width, 0.5);

  // Into the plane of +X: the OCS axes are world Y, Z and X.
  Polyline2D turned = make();
  // The quarter turn about +y carries the normal from +z to +x. The bulge keeps its sign because a
  // rotation does not reverse orientation.
  turned.rotate({0, 1, 0}, std::numbers::pi / 2);
  expect_near(turned.normal, {1, 0, 0});
  expect_near(turned.vertices[0].location, {2, -1, 3});  // world (3, 2, -1)
  EXPECT_EQ(turned.vertices[0].bulge, 0.5);

  Polyline2D flat = make();
  // Scaling by 0 collapses the normal to zero, yet every location stays finite.
  flat.scale(0);
  EXPECT_EQ(flat.normal, (Vector3D{0, 0, 0}));
  for (const auto& v : flat.vertices) EXPECT_TRUE(testing_support::finite(v.location));
}

TEST(Polyline3D, WorldVerticesOnly) {
  Polyline3D p;
  EXPECT_EQ(p.get_bounding_box(), BoundingBox{});
  // The braces give handle 0x21, the location and flag 32 in that order, and a single vertex gives
  // a box of zero size.
  p.vertices = {{0x21, {1, 2, 3}, 32}};
  EXPECT_EQ(p.get_bounding_box(), (BoundingBox{{1, 2, 3}, {1, 2, 3}}));
  p.vertices.push_back({0x22, {-1, 5, 0}, 0});
  EXPECT_EQ(p.get_bounding_box(), (BoundingBox{{-1, 2, 0}, {1, 5, 3}}));
  p.mirror_x();
  EXPECT_EQ(p.vertices[0].location, (Vector3D{-1, 2, 3}));
  EXPECT_EQ(p.vertices[1].location, (Vector3D{1, 5, 0}));
  EXPECT_EQ(p.normal, (Vector3D{0, 0, 1}));
  p.rotate({1, 0, 0}, 1.0);
  EXPECT_EQ(p.normal, (Vector3D{0, 0, 1}));  // never changed by a matrix
  p.translate({1, 1, 1});
  p.scale_about_point({2, 2, 2}, {1, 1, 1});
  // Handle and flags come through the mirror, rotation, translation and scaling unchanged; only
  // the locations move.
  EXPECT_EQ(p.vertices[0].handle, 0x21u);
  EXPECT_EQ(p.vertices[0].flags, 32u);
}

TEST(Polyline, PlainPolylineInWorldCoordinates) {
  Polyline p;
  EXPECT_EQ(p.get_bounding_box(), BoundingBox{});
  p.vertices = {{{1, 2, 3}, 0.5}};
  EXPECT_EQ(p.get_bounding_box(), (BoundingBox{{1, 2, 3}, {1, 2, 3}}));
  p.translate({1, 0, 0});
  // Translating (1,2,3) by (1,0,0) gives (2,2,3), and scaling that by (1,-1,2) gives (2,-2,6).
  p.scale_xyz({1, -1, 2});
  EXPECT_EQ(p.vertices[0].location, (Vector3D{2, -2, 6}));
  EXPECT_EQ(p.vertices[0].bulge, 0.5);  // carried only
}

}  // namespace
}  // namespace quillmar
