/*
 * Checks Ellipse, Ray and XLine. For Ellipse it covers defaults, the square bounding box of the
 * larger radius, and the transform, which maps the major axis as a direction and leaves the ratio
 * and parameters alone. It also checks the mirror fix-up, which reverses partial parameter ranges
 * only when a mirror operation is called. For Ray and XLine it covers direction normalisation in
 * the constructor and in transforms, and bounding boxes that reach 1e10 along the direction. The
 * degenerate cases scale by zero and expect zero vectors rather than NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "entities/ellipse.hpp"
#include "entities/ray_xline.hpp"
#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;
constexpr double pi = std::numbers::pi;
// Fed as a ratio or parameter to test how fmax and the full-turn comparison behave on NaN.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Ellipse ellipse(Vector3D center, Vector3D major, double ratio, Vector3D normal = {0, 0, 1}) {
  Ellipse e;
  e.center = center;
  e.major_axis = major;
  e.axis_ratio = ratio;
  e.normal = normal;
  return e;
}

TEST(Ellipse, Defaults) {
  const Ellipse e;
  EXPECT_EQ(e.center, (Vector3D{0, 0, 0}));
  EXPECT_EQ(e.major_axis, (Vector3D{1, 0, 0}));
  EXPECT_EQ(e.axis_ratio, 0.5);
  EXPECT_EQ(e.start_parameter, 0.0);
  EXPECT_EQ(e.end_parameter, 6.283185307179586);
  EXPECT_EQ(e.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(e.get_type_name(), "ELLIPSE");
  EXPECT_EQ(e.get_common().layer, "0");
}

TEST(Ellipse, BoundingBoxIsASquareOfTheLargerRadiusFlatAtTheCentre) {
  struct Case {
    const char* name;
    Ellipse e;
    BoundingBox expected;
  };
  // Ratio 3 makes the minor radius 6 the larger one. Ratio -3 gives fmax(2, -6) = 2. Major axis
  // (0,3,4) has length 5, so the box spans 1 ± 5 in x and y.
  const Case cases[] = {
      {"ratio 0.5", ellipse({0, 0, 5}, {2, 0, 0}, 0.5), {{-2, -2, 5}, {2, 2, 5}}},
      {"ratio 3 widens to the minor radius", ellipse({0, 0, 5}, {2, 0, 0}, 3), {{-6, -6, 5}, {6, 6, 5}}},
      {"negative ratio", ellipse({0, 0, 5}, {2, 0, 0}, -3), {{-2, -2, 5}, {2, 2, 5}}},
      {"NaN ratio yields to the major radius", ellipse({0, 0, 5}, {2, 0, 0}, nan), {{-2, -2, 5}, {2, 2, 5}}},
      {"tilted normal still flat in z", ellipse({0, 0, 0}, {0, 2, 0}, 0.5, {1, 0, 0}), {{-2, -2, 0}, {2, 2, 0}}},
      {"major axis length in 3D", ellipse({1, 1, 1}, {0, 3, 4}, 0.5), {{-4, -4, 1}, {6, 6, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.e.get_bounding_box(), c.expected);
  }
}

// The y scale leaves the x-aligned axis (2,0,0) alone but moves the centre to (1,4,3). The x scale
// then doubles the axis to (4,0,0) and the centre to (2,4,3), which a quarter turn about Z sends
// to (-4,2,3).
TEST(Ellipse, TransformMapsAxisAsDirectionAndKeepsRatioAndParameters) {
  Ellipse e = ellipse({1, 2, 3}, {2, 0, 0}, 0.5);
  e.start_parameter = 0.5;
  e.end_parameter = 1.0;
  e.scale_xyz({1, 2, 1});
  EXPECT_EQ(e.major_axis, (Vector3D{2, 0, 0}));
  EXPECT_EQ(e.axis_ratio, 0.5);
  EXPECT_EQ(e.center, (Vector3D{1, 4, 3}));
  e.scale_xyz({2, 1, 1});
  EXPECT_EQ(e.major_axis, (Vector3D{4, 0, 0}));
  EXPECT_EQ(e.axis_ratio, 0.5);
  e.normal = {0, 0, 2};
  e.rotate({0, 0, 1}, pi / 2);
  expect_near(e.major_axis, {0, 4, 0});
  expect_near(e.center, {-4, 2, 3});
  expect_near(e.normal, {0, 0, 1});  // renormalised
  EXPECT_EQ(e.start_parameter, 0.5);
  EXPECT_EQ(e.end_parameter, 1.0);
  e.translate({1, 1, 1});
  expect_near(e.center, {-3, 3, 4});
}

TEST(Ellipse, MirrorFixupReversesPartialRanges) {
  struct Case {
    const char* name;
    double start, end;
    void (*mirror)(Ellipse&);
    double new_start, new_end;
  };
  // Spans within 1e-10 of 2pi stay as they are even when shifted to start at 1. Partial 0.5..1.0
  // becomes -1.0..-0.5, and the identity mirror_transform still does this, so the fix-up never
  // looks at the matrix.
  const Case cases[] = {
      {"full ellipse stays", 0, 2 * pi, [](Ellipse& e) { e.mirror_y(); }, 0, 2 * pi},
      {"full ellipse shifted stays", 1, 1 + 2 * pi, [](Ellipse& e) { e.mirror_x(); }, 1, 1 + 2 * pi},
      {"partial reversed and negated", 0.5, 1.0, [](Ellipse& e) { e.mirror_y(); }, -1.0, -0.5},
      {"identity mirror_transform still fixes up", 0.5, 1.0,
       [](Ellipse& e) { e.mirror_transform(Matrix4::identity()); }, -1.0, -0.5},
      {"mirror about a line that leaves geometry alone", 0.5, 1.0,
       [](Ellipse& e) { e.mirror_about_line({0, 0, 0}, {0, 0, 5}); }, -1.0, -0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ellipse e;
    e.start_parameter = c.start;
    e.end_parameter = c.end;
    c.mirror(e);
    EXPECT_EQ(e.start_parameter, c.new_start);
    EXPECT_EQ(e.end_parameter, c.new_end);
  }

  // With a NaN start the full-turn test is false, so the range is reversed: start becomes -1.0 and
  // end becomes the negated NaN.
  Ellipse with_nan;
  with_nan.start_parameter = nan;
  with_nan.end_parameter = 1.0;
  with_nan.mirror_z();
  EXPECT_EQ(with_nan.start_parameter, -1.0);
  EXPECT_TRUE(std::isnan(with_nan.end_parameter));

  // Only the mirror slots fix up: a reflection through transform does not.
  Ellipse plain;
  plain.start_parameter = 0.5;
  plain.end_parameter = 1.0;
  // The reflection flips the major axis to (-1,0,0), but the parameters stay at 0.5..1.0.
  plain.transform(Matrix4::scaling(-1, 1, 1));
  EXPECT_EQ(plain.start_parameter, 0.5);
  EXPECT_EQ(plain.major_axis, (Vector3D{-1, 0, 0}));
}

TEST(Ellipse, DegenerateStaysFinite) {
  Ellipse e = ellipse({1, 2, 3}, {2, 0, 0}, 0.5);
  // Scaling by 0 sends the centre to the origin and zeroes the axis and normal, so the box
  // collapses to a point.
  e.scale(0);
  EXPECT_TRUE(testing_support::finite(e.center));
  EXPECT_EQ(e.major_axis, (Vector3D{0, 0, 0}));
  EXPECT_EQ(e.normal, (Vector3D{0, 0, 0}));
  EXPECT_EQ(e.get_bounding_box(), (BoundingBox{{0, 0, 0}, {0, 0, 0}}));
}

TEST(RayXLine, ConstructorNormalisesTheDirection) {
  // (3,4,0) has length 5, so it becomes (0.6,0.8,0). A zero direction stays zero and gives a box
  // that is just the base point.
  const Ray r({1, 2, 3}, {3, 4, 0});
  EXPECT_EQ(r.base_point, (Vector3D{1, 2, 3}));
  expect_near(r.direction, {0.6, 0.8, 0});
  const XLine x({0, 0, 0}, {0, 0, -7});
  EXPECT_EQ(x.direction, (Vector3D{0, 0, -1}));
  const Ray zero({1, 2, 3}, {0, 0, 0});
  EXPECT_EQ(zero.direction, (Vector3D{0, 0, 0}));
  EXPECT_EQ(zero.get_bounding_box(), (BoundingBox{{1, 2, 3}, {1, 2, 3}}));
  EXPECT_EQ(XLine({1, 2, 3}, {0, 0, 0}).get_bounding_box(), (BoundingBox{{1, 2, 3}, {1, 2, 3}}));
}

TEST(RayXLine, KindsNamesAndBoxes) {
  const Ray r({0, 0, 0}, {1, 0, 0});
  const XLine x({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(r.kind(), EntityKind::Ray);
  EXPECT_EQ(x.kind(), EntityKind::XLine);
  EXPECT_EQ(r.get_type_name(), "RAY");
  EXPECT_EQ(x.get_type_name(), "XLINE");
  // A ray's box reaches 1e10 along its direction only, an xline's both ways; for direction -y the
  // ray's box runs down to 5 - 1e10 in y.
  EXPECT_EQ(r.get_bounding_box(), (BoundingBox{{0, 0, 0}, {1e10, 0, 0}}));
  EXPECT_EQ(x.get_bounding_box(), (BoundingBox{{-1e10, 0, 0}, {1e10, 0, 0}}));
  const Ray down({5, 5, 5}, {0, -1, 0});
  EXPECT_EQ(down.get_bounding_box(), (BoundingBox{{5, 5 - 1e10, 5}, {5, 5, 5}}));
}

TEST(RayXLine, TransformKeepsTheDirectionUnit) {
  Ray r({1, 2, 3}, {1, 0, 0});
  // Negation keeps the direction unit length. Under scale_xyz (3,1,1) the direction (1,1,0)
  // becomes (3,1,0) and is normalised again, while the base point (1,0,0) becomes (3,0,0).
  r.scale(-1);
  EXPECT_EQ(r.direction, (Vector3D{-1, 0, 0}));
  EXPECT_EQ(r.base_point, (Vector3D{-1, -2, -3}));

  XLine x({1, 0, 0}, {1, 1, 0});
  x.scale_xyz({3, 1, 1});
  expect_near(x.direction, Vector3D{3, 1, 0}.normalized());
  EXPECT_EQ(x.base_point, (Vector3D{3, 0, 0}));
  x.translate({0, 1, 0});
  EXPECT_EQ(x.base_point, (Vector3D{3, 1, 0}));
  x.mirror_x();  // no fix-up: just the reflection
  expect_near(x.direction, Vector3D{-3, 1, 0}.normalized());
  EXPECT_EQ(x.base_point, (Vector3D{-3, 1, 0}));

  // A zero scale leaves a zero direction rather than the NaN that dividing by a zero length would
  // give.
  x.scale(0);
  EXPECT_EQ(x.direction, (Vector3D{0, 0, 0}));
  EXPECT_EQ(x.base_point, (Vector3D{0, 0, 0}));
}

}  // namespace
}  // namespace quillmar
