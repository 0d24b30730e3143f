/*
 * Checks Spline and Helix: their defaults, the choice between control and fit points for the box,
 * how points, normal and tangents are mapped under a transform, and that a helix moves its points
 * while keeping its sizes and its own layer.
 */
#include "entities/spline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

TEST(SplineHelix, Defaults) {
  const Spline s;
  EXPECT_EQ(s.degree, 3);
  EXPECT_EQ(s.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(s.get_bounding_box(), BoundingBox{});
  EXPECT_EQ(s.get_type_name(), "SPLINE");
  const Helix h;
  EXPECT_EQ(h.axis_vector, (Vector3D{0, 0, 1}));
  EXPECT_EQ(h.radius, 1.0);
  EXPECT_EQ(h.turns, 3.0);
  EXPECT_EQ(h.major_version, 29u);
  EXPECT_TRUE(h.handedness);
  EXPECT_EQ(h.constraint, 0);
  EXPECT_EQ(h.spline.degree, 3);
  EXPECT_EQ(h.get_type_name(), "HELIX");
}

TEST(SplineHelix, BoxFromControlPointsElseFitPoints) {
  Spline s;
  // The NaN x of the first fit point leaves no mark on the box, whose x runs from 2 to 5.
  s.fit_points = {{std::nan(""), 0, 0}, {5, 1, 1}, {2, -3, 7}};
  EXPECT_EQ(s.get_bounding_box(), (BoundingBox{{2, -3, 0}, {5, 1, 7}}));
  // Once control points exist, the fit points no longer count.
  s.control_points = {{10, 10, 10}, {11, 12, 13}};
  EXPECT_EQ(s.get_bounding_box(), (BoundingBox{{10, 10, 10}, {11, 12, 13}}));
}

TEST(SplineHelix, TransformMapsPointsNormalAndTangents) {
  Spline s;
  s.control_points = {{1, 1, 1}};
  s.fit_points = {{1, 0, 0}};
  s.normal = {0, 0.6, 0.8};
  s.start_tangent = {1, 2, 3};
  s.end_tangent = {4, 5, 6};
  s.knot_tolerance = 1e-7;
  s.fit_tolerance = 1e-6;
  Matrix4 m = Matrix4::scaling(2, 3, 4);
  // Scales by 2, 3 and 4 and translates by (10,20,30).
  m.m[0][3] = 10;
  m.m[1][3] = 20;
  m.m[2][3] = 30;
  s.transform(m);
  // (1,1,1) becomes (2+10, 3+20, 4+30).
  EXPECT_EQ(s.control_points[0], (Vector3D{12, 23, 34}));
  EXPECT_EQ(s.fit_points[0], (Vector3D{12, 20, 30}));
  // y and z are scaled by 3 and 4 (0.6 × 3 = 1.8, 0.8 × 4 = 3.2), then brought to unit length.
  expect_near(s.normal, {0, 1.8 / std::hypot(1.8, 3.2), 3.2 / std::hypot(1.8, 3.2)});
  EXPECT_NEAR(s.normal.y, 0.4902612, 1e-7);
  // Tangents are directions: they follow the fit points through the matrix.
  EXPECT_EQ(s.start_tangent, (Vector3D{2, 6, 12}));
  // (4,5,6) is only scaled, giving (8,15,24). The translation is not added.
  EXPECT_EQ(s.end_tangent, (Vector3D{8, 15, 24}));
  // The tolerances are not scaled.
  EXPECT_EQ(s.knot_tolerance, 1e-7);
  EXPECT_EQ(s.fit_tolerance, 1e-6);

  Spline r;
  r.normal = {0, 0, 2};
  r.rotate({1, 0, 0}, std::numbers::pi / 2);
  // A quarter turn about x sends +z to -y, and the length-2 normal comes back at unit length.
  expect_near(r.normal, {0, -1, 0});
}

TEST(SplineHelix, HelixMovesItsPointsAndKeepsItsSizes) {
  Helix h;
  h.spline.control_points = {{1, 1, 1}};
  h.axis_base_point = {1, 2, 3};
  h.start_point = {4, 5, 6};
  h.translate({10, 20, 30});
  EXPECT_EQ(h.spline.control_points[0], (Vector3D{11, 21, 31}));
  EXPECT_EQ(h.axis_base_point, (Vector3D{11, 22, 33}));
  EXPECT_EQ(h.start_point, (Vector3D{14, 25, 36}));
  EXPECT_EQ(h.axis_vector, (Vector3D{0, 0, 1}));
  // A single control point gives a box of zero size.
  EXPECT_EQ(h.get_bounding_box(), (BoundingBox{{11, 21, 31}, {11, 21, 31}}));

  h.scale(2);
  EXPECT_EQ(h.spline.control_points[0], (Vector3D{22, 42, 62}));
  // The start point (14,25,36) is doubled, while the radius, turns and turn height below stay as
  // written.
  EXPECT_EQ(h.start_point, (Vector3D{28, 50, 72}));
  EXPECT_EQ(h.radius, 1.0);
  EXPECT_EQ(h.turns, 3.0);
  EXPECT_EQ(h.turn_height, 1.0);

  h.set_layer("Springs");
  EXPECT_EQ(h.get_layer(), "Springs");
  // The embedded spline has its own common data, so a layer set on the helix does not reach it.
  EXPECT_EQ(h.spline.get_layer(), "0");
}

}  // namespace
}  // namespace quillmar
