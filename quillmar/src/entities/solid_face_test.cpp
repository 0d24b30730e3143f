/*
 * Checks Solid and Face3D: their corner order, their triangle-aware boxes, how a solid moves in
 * its OCS, the corner swaps after a reflection, and projective mapping of faces. The mirror tests
 * run the same operation on a solid and a face through the Entity interface.
 */
#include "entities/solid_face.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numbers>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

// These overloads gather the four corners in order so that the two types can be compared with one
// helper.
std::array<Vector3D, 4> corners(const Solid& s) { return {s.corner_1, s.corner_2, s.corner_3, s.corner_4}; }
std::array<Vector3D, 4> corners(const Face3D& f) { return {f.corner_1, f.corner_2, f.corner_3, f.corner_4}; }

void expect_corners(const std::array<Vector3D, 4>& actual, const std::array<Vector3D, 4>& expected) {
  for (std::size_t i = 0; i < 4; ++i) {
    // The trace shows the corner number from 1 to 4.
    SCOPED_TRACE(i + 1);
    expect_near(actual[i], expected[i]);
  }
}

// Corners 1, 2, 3 and 4 are (0,0), (1,0), (0,1) and (1,1), which trace a square in the 1-2-4-3
// order.
Solid unit_square_at_5() { return Solid({0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {1, 1, 5}); }

TEST(SolidFace, ConstructorsKeepTheCornersInOrder) {
  const Solid s({1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0});
  expect_corners(corners(s), {{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}});
  EXPECT_EQ(s.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(s.thickness, 0.0);
  EXPECT_FALSE(s.is_trace);
  EXPECT_EQ(s.get_type_name(), "SOLID");
  const Face3D f({1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0});
  EXPECT_EQ(f.invisible_edges, 0);
  EXPECT_EQ(f.get_type_name(), "3DFACE");
  // The common data starts on layer "0".
  EXPECT_EQ(f.get_common().layer, "0");
}

TEST(SolidFace, BoxesLeaveOutTheFourthCornerOfATriangle) {
  struct Case {
    const char* name;
    Vector3D c4;
    BoundingBox expected;
  };
  const Case cases[] = {
      {"triangle", {5, 5, 5}, {{0, 0, 0}, {5, 5, 5}}},
      {"quadrilateral", {9, 9, 9}, {{0, 0, 0}, {9, 9, 9}}},
      {"1e-11 off corner 3 still a triangle", {5, 5, 5 + 1e-11}, {{0, 0, 0}, {5, 5, 5}}},
      {"NaN distance keeps corner 4", {std::nan(""), 7, 5}, {{0, 0, 0}, {5, 7, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Face3D({0, 0, 0}, {1, 0, 0}, {5, 5, 5}, c.c4).get_bounding_box(), c.expected);
  }
  Solid s = unit_square_at_5();
  s.normal = {0, 0, -1};
  EXPECT_EQ(s.get_bounding_box(), (BoundingBox{{-1, 0, -5}, {0, 1, -5}}));
}

TEST(SolidFace, SolidMovesInItsObjectCoordinates) {
  Solid up = unit_square_at_5();
  up.translate({10, 20, 30});
  // With the normal up, OCS and world agree. Corner 1 (0,0,5) plus (10,20,30) gives (10,20,35).
  EXPECT_EQ(up.corner_1, (Vector3D{10, 20, 35}));
  EXPECT_EQ(up.corner_4, (Vector3D{11, 21, 35}));

  Solid down = unit_square_at_5();
  down.normal = {0, 0, -1};
  down.translate({10, 20, 30});
  // With the normal down, OCS x and z are reversed: x becomes -10 and z becomes 5 - 30 = -25.
  EXPECT_EQ(down.corner_1, (Vector3D{-10, 20, -25}));

  Solid moved = unit_square_at_5();
  moved.transform(Matrix4::translation({10, 20, 30}));
  EXPECT_EQ(moved.corner_1, (Vector3D{10, 20, 35}));

  Solid thick = unit_square_at_5();
  thick.thickness = 2;
  thick.scale(2);
  // transform does not scale the thickness, but the corner (1,1,5) goes to (2,2,10).
  EXPECT_EQ(thick.thickness, 2.0);
  expect_near(thick.corner_4, {2, 2, 10});

  Solid long_normal = unit_square_at_5();
  long_normal.normal = {0, 0, 2};
  long_normal.translate({1, 0, 0});
  // translate leaves a non-unit normal as it is.
  EXPECT_EQ(long_normal.normal, (Vector3D{0, 0, 2}));
  long_normal.transform(Matrix4::identity());
  // An identity transform returns the normal at unit length and leaves the corners where translate
  // put them.
  EXPECT_EQ(long_normal.normal, (Vector3D{0, 0, 1}));
  expect_corners(corners(long_normal), {{{1, 0, 5}, {2, 0, 5}, {1, 1, 5}, {2, 1, 5}}});
}

TEST(SolidFace, MirrorsKeepTheOutlineWound) {
  struct Case {
    const char* name;
    std::function<void(Entity&)> mirror;
    std::array<Vector3D, 4> solid;  // of the unit square at z 5
    Vector3D solid_normal;
    std::array<Vector3D, 4> face;  // of the unit square (0,0) (1,0) (1,1) (0,1)
  };
  const Case cases[] = {
      // The reflected normal flips the object x axis: corners 1 and 2, 3 and 4 change places so
      // that 1-2-4-3 stays a square and runs round as before.
      {"mirror_z", [](Entity& e) { e.mirror_z(); },
       {{{-1, 0, 5}, {0, 0, 5}, {-1, 1, 5}, {0, 1, 5}}}, {0, 0, -1},
       {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}},
      {"mirror_x", [](Entity& e) { e.mirror_x(); },
       {{{-1, 0, 5}, {0, 0, 5}, {-1, 1, 5}, {0, 1, 5}}}, {0, 0, 1},
       {{{0, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}}}},
      {"identity mirror_transform still swaps", [](Entity& e) { e.mirror_transform(Matrix4::identity()); },
       {{{1, 0, 5}, {0, 0, 5}, {1, 1, 5}, {0, 1, 5}}}, {0, 0, 1},
       {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Solid s = unit_square_at_5();
    c.mirror(s);
    expect_corners(corners(s), c.solid);
    expect_near(s.normal, c.solid_normal);

    Face3D f({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    f.invisible_edges = 5;
    c.mirror(f);
    expect_corners(corners(f), c.face);
    // The edge flags are carried through a reflection untouched.
    EXPECT_EQ(f.invisible_edges, 5);
  }

  // A triangle stays a triangle: corners 3 and 4 swap with each other.
  Solid triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0});
  triangle.mirror_y();
  // Corners 3 and 4 were equal, so swapping them keeps them equal.
  EXPECT_EQ(triangle.corner_3, triangle.corner_4);
}

TEST(SolidFace, Face3DTransformsEachCornerWithItsOwnW) {
  Face3D f({1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1});
  Matrix4 m = Matrix4::identity();
  m.m[3][0] = 1;  // w = 1 + x
  f.transform(m);
  // (1,0,0) has w = 2 and maps to 0.5. (2,0,0) has w = 3 and maps to 2/3. (0,1,0) has w = 1 and
  // stays.
  expect_near(f.corner_1, {0.5, 0, 0});
  expect_near(f.corner_2, {2.0 / 3.0, 0, 0});
  expect_near(f.corner_3, {0, 1, 0});
  f.rotate({0, 0, 1}, std::numbers::pi / 2);
  // A quarter turn about z sends (0,1,0) to (-1,0,0).
  expect_near(f.corner_3, {-1, 0, 0});
}

}  // namespace
}  // namespace quillmar
