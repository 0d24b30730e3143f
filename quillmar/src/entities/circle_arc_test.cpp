/*
 * Checks how Circle and Arc keep their fields and how their geometry operations act, using small
 * builder helpers and tables of named cases run under SCOPED_TRACE. The expected numbers show that
 * centres are stored in the object coordinate system of the normal, so a world move or transform
 * is turned into OCS terms. Arcs also re-derive their start and end angles after a transform. The
 * degenerate cases use a zero scale or a zero normal and require every result to stay finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "entities/arc.hpp"
#include "entities/circle.hpp"

namespace quillmar {
namespace {

constexpr double pi = std::numbers::pi;

// Absolute tolerance of 1e-12 per component, because rotations and reflections through sines and
// cosines leave rounding residue where exact equality would fail.
void expect_near(const Vector3D& actual, const Vector3D& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12);
  EXPECT_NEAR(actual.y, expected.y, 1e-12);
  EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

// Lets the degenerate cases assert that no NaN or infinity leaked out of a zero normal or zero
// scale.
bool finite(const Vector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Leaves thickness at its default; the normal need not be unit length, which the folding case
// below relies on.
Circle circle(Vector3D center, double radius, Vector3D normal = {0, 0, 1}) {
  Circle c;
  c.center = center;
  c.radius = radius;
  c.normal = normal;
  return c;
}

// Angles are in radians and are stored exactly as given; only later operations normalise them.
Arc arc(Vector3D center, double radius, double start, double end, Vector3D normal = {0, 0, 1}) {
  Arc a;
  a.center = center;
  a.radius = radius;
  a.start_angle = start;
  a.end_angle = end;
  a.normal = normal;
  return a;
}

TEST(Circle, Defaults) {
  const Circle c;
  EXPECT_EQ(c.center, (Vector3D{0, 0, 0}));
  EXPECT_EQ(c.radius, 1.0);
  EXPECT_EQ(c.thickness, 0.0);
  EXPECT_EQ(c.normal, (Vector3D{0, 0, 1}));
  const Arc a;
  EXPECT_EQ(a.radius, 1.0);
  EXPECT_EQ(a.start_angle, 0.0);
  // The end angle is checked against the double nearest to pi/2.
  EXPECT_EQ(a.end_angle, 1.5707963267948966);
  EXPECT_EQ(a.normal, (Vector3D{0, 0, 1}));
}

TEST(Circle, BoundingBox) {
  struct Case {
    const char* name;
    Circle c;
    BoundingBox expected;
  };
  // The negative-radius case with +Z keeps min (1,1,0) above max (-1,-1,0), so the box is not
  // re-sorted there. The -Z case maps OCS centre (1,2,5) to world (-1,2,-5), giving x from -2 to
  // 0. The +X case puts OCS centre (0,0,7) at world (7,0,0).
  const Case cases[] = {
      {"plain", circle({1, 2, 3}, 2), {{-1, 0, 3}, {3, 4, 3}}},
      {"negative radius with +Z stays inverted", circle({0, 0, 0}, -1), {{1, 1, 0}, {-1, -1, 0}}},
      {"negative radius with another normal is folded", circle({0, 0, 0}, -1, {0, 0, 2}), {{-1, -1, 0}, {1, 1, 0}}},
      {"-Z mirrors x", circle({1, 2, 5}, 1, {0, 0, -1}), {{-2, 1, -5}, {0, 3, -5}}},
      {"+X normal lies in the YZ plane", circle({0, 0, 7}, 1, {1, 0, 0}), {{7, -1, -1}, {7, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.c.get_bounding_box(), c.expected);
  }
  // An arc's box is the whole circle's.
  EXPECT_EQ(arc({0, 0, 0}, 1, 0, pi / 2).get_bounding_box(), (BoundingBox{{-1, -1, 0}, {1, 1, 0}}));
}

// With a -Z normal the OCS x axis points along world -x, so a world step of +1 in x subtracts 1
// from the stored x. The arc's (1,0,1) becomes (-1,0,-1) in its OCS, giving (4,0,-1), while its
// angles stay unchanged.
TEST(Circle, TranslateGoesThroughTheOcs) {
  Circle down = circle({5, 0, 0}, 1, {0, 0, -1});
  down.translate({1, 0, 0});
  EXPECT_EQ(down.center, (Vector3D{4, 0, 0}));
  Circle up = circle({5, 0, 0}, 1);
  up.translate({1, 0, 0});
  EXPECT_EQ(up.center, (Vector3D{6, 0, 0}));
  Arc a = arc({5, 0, 0}, 1, 0.1, 0.2, {0, 0, -1});
  a.translate({1, 0, 1});
  EXPECT_EQ(a.center, (Vector3D{4, 0, -1}));
  EXPECT_EQ(a.start_angle, 0.1);
  EXPECT_EQ(a.end_angle, 0.2);
}

TEST(Circle, Transform) {
  struct Case {
    const char* name;
    std::function<void(Circle&)> call;
    Circle before;
    Vector3D center;
    double radius;
    Vector3D normal;
  };
  // Radius 3 under scale_xyz (2,1,1) becomes 6, and the centre (1,2,0) becomes (2,2,0). scale -1
  // sends the world centre to (-1,-2,0), which in the OCS of -Z is (1,-2,0). mirror_z sends the
  // world centre to (1,2,-3), which in the OCS of -Z is (-1,2,3).
  const Case cases[] = {
      {"scale_xyz (2, 1, 1) doubles the radius", [](Circle& c) { c.scale_xyz({2, 1, 1}); }, circle({1, 2, 0}, 3),
       {2, 2, 0}, 6, {0, 0, 1}},
      {"scale_xyz (1, 2, 1) keeps the radius", [](Circle& c) { c.scale_xyz({1, 2, 1}); }, circle({1, 2, 0}, 3),
       {1, 4, 0}, 3, {0, 0, 1}},
      {"scale -1 flips the normal", [](Circle& c) { c.scale(-1); }, circle({1, 2, 0}, 3), {1, -2, 0}, 3, {0, 0, -1}},
      {"rotation into the YZ plane", [](Circle& c) { c.rotate({0, 1, 0}, pi / 2); }, circle({1, 2, 3}, 1),
       // world centre (3, 2, -1); the OCS of +X has axes Y, Z, X
       {2, -1, 3}, 1, {1, 0, 0}},
      {"mirror_z", [](Circle& c) { c.mirror_z(); }, circle({1, 2, 3}, 2), {-1, 2, 3}, 2, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Circle x = c.before;
    // A non-zero thickness is set so the loop can show that no operation touches it.
    x.thickness = 0.5;
    c.call(x);
    expect_near(x.center, c.center);
    EXPECT_NEAR(x.radius, c.radius, 1e-12);
    expect_near(x.normal, c.normal);
    EXPECT_EQ(x.thickness, 0.5);
  }
}

TEST(Arc, TransformRederivesTheAngles) {
  struct Case {
    const char* name;
    std::function<void(Arc&)> call;
    Arc before;
    double start, end;
    Vector3D center;
    Vector3D normal;
  };
  // Identity turns 3pi/2 into -pi/2, so angles come out in (-pi, pi]. mirror_x sends the ends at 0
  // and pi/2 to pi and pi/2; they are swapped to keep the counterclockwise sense, giving pi/2 to
  // pi. Reflecting about y = x sends 0 to pi/2 and pi/4 to itself, so swapped they give pi/4 to
  // pi/2.
  const Case cases[] = {
      {"identity keeps angles within (-pi, pi]", [](Arc& a) { a.transform(Matrix4::identity()); },
       arc({0, 0, 0}, 1, 0, 3 * pi / 2), 0, -pi / 2, {0, 0, 0}, {0, 0, 1}},
      {"mirror_x swaps the ends", [](Arc& a) { a.mirror_x(); }, arc({0, 0, 0}, 1, 0, pi / 2), pi / 2, pi, {0, 0, 0},
       {0, 0, 1}},
      {"mirror_z flips the normal and swaps the ends", [](Arc& a) { a.mirror_z(); }, arc({0, 0, 0}, 1, 0, pi / 2),
       pi / 2, pi, {0, 0, 0}, {0, 0, -1}},
      {"rotate about Z turns both angles", [](Arc& a) { a.rotate({0, 0, 1}, pi / 2); }, arc({1, 0, 0}, 2, 0, pi / 2),
       pi / 2, pi, {0, 1, 0}, {0, 0, 1}},
      {"scale -1 swaps the ends in the new OCS", [](Arc& a) { a.scale(-1); }, arc({1, 2, 0}, 1, 0, pi / 2), -pi / 2, 0,
       {1, -2, 0}, {0, 0, -1}},
      {"mirror about the line y = x", [](Arc& a) { a.mirror_about_line({0, 0, 0}, {1, 1, 0}); },
       arc({0, 0, 0}, 1, 0, pi / 4), pi / 4, pi / 2, {0, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arc a = c.before;
    c.call(a);
    EXPECT_NEAR(a.start_angle, c.start, 1e-12);
    EXPECT_NEAR(a.end_angle, c.end, 1e-12);
    expect_near(a.center, c.center);
    expect_near(a.normal, c.normal);
  }
}

TEST(Arc, ScalesItsRadiusByTheImageOfWorldX) {
  // Radius 2 becomes 6 under an x scale of 3, and a later y scale of 5 leaves it at 6.
  Arc a = arc({1, 1, 0}, 2, 0, pi);
  a.scale_xyz({3, 1, 1});
  EXPECT_EQ(a.radius, 6.0);
  a.scale_xyz({1, 5, 1});
  EXPECT_EQ(a.radius, 6.0);
}

TEST(Circle, DegenerateInputStaysFinite) {
  // Scaling by 0 collapses the normal to zero and the radius to 0; the box then shrinks to the
  // origin.
  Circle c = circle({1, 2, 3}, 2);
  c.scale(0);
  EXPECT_TRUE(finite(c.center));
  EXPECT_EQ(c.normal, (Vector3D{0, 0, 0}));
  EXPECT_EQ(c.radius, 0.0);
  c.translate({1, 1, 1});  // zero normal: the zero basis, nothing to divide
  EXPECT_TRUE(finite(c.center));
  EXPECT_EQ(c.get_bounding_box(), (BoundingBox{{0, 0, 0}, {0, 0, 0}}));

  Arc a = arc({1, 2, 3}, 2, 0.3, 1.2);
  a.scale(0);
  EXPECT_TRUE(finite(a.center));
  EXPECT_TRUE(std::isfinite(a.start_angle));
  EXPECT_TRUE(std::isfinite(a.end_angle));
  // A zero normal given from the start must also come through a rotation with finite centre and
  // angles.
  Arc zero_normal = arc({1, 2, 3}, 2, 0.3, 1.2, {0, 0, 0});
  zero_normal.rotate({1, 0, 0}, 0.5);
  EXPECT_TRUE(finite(zero_normal.center));
  EXPECT_TRUE(std::isfinite(zero_normal.start_angle));
}

}  // namespace
}  // namespace quillmar
