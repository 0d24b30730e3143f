/*
 * Tests the defaults of points and lines, and how their boxes, translations, matrix maps and
 * mirrors change the stored values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "entities/line.hpp"
#include "entities/point.hpp"

namespace quillmar {
namespace {

TEST(Point, DefaultsAndOperations) {
  Point p;
  EXPECT_EQ(p.location, (Vector3D{0, 0, 0}));
  EXPECT_EQ(p.thickness, 0.0);
  EXPECT_EQ(p.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(p.x_axis_angle, 0.0);

  p.location = {1, 2, 3};
  p.thickness = 4;
  p.x_axis_angle = 0.25;
  EXPECT_EQ(p.get_bounding_box(), (BoundingBox{{1, 2, 3}, {1, 2, 3}}));
  p.translate({1, 1, 1});
  EXPECT_EQ(p.location, (Vector3D{2, 3, 4}));

  p.normal = {0, 0, 2};
  // Scaling z by -3 moves the location's z from 4 to -12 and turns the normal (0,0,2) into
  // (0,0,-1), which is flipped and back to unit length.
  p.transform(Matrix4::scaling(1, 1, -3));
  EXPECT_EQ(p.location, (Vector3D{2, 3, -12}));
  EXPECT_EQ(p.normal, (Vector3D{0, 0, -1}));  // renormalised
  EXPECT_EQ(p.thickness, 4.0);                 // never changed
  EXPECT_EQ(p.x_axis_angle, 0.25);
}

TEST(Line, DefaultsAndOperations) {
  Line l;
  EXPECT_EQ(l.start_point, (Vector3D{0, 0, 0}));
  EXPECT_EQ(l.end_point, (Vector3D{0, 0, 0}));
  EXPECT_EQ(l.thickness, 0.0);
  EXPECT_EQ(l.normal, (Vector3D{0, 0, 1}));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  l.start_point = {nan, 0, 0};
  l.end_point = {4, 5, 6};
  // With a NaN start x, the box's x range comes out as 4 to 4, so the NaN does not enter the x
  // bounds.
  EXPECT_EQ(l.get_bounding_box(), (BoundingBox{{4, 0, 0}, {4, 5, 6}}));

  l.start_point = {2, 4, 6};
  l.end_point = {-8, 0, 2};
  l.translate({1, 0, -1});
  EXPECT_EQ(l.start_point, (Vector3D{3, 4, 5}));
  EXPECT_EQ(l.end_point, (Vector3D{-7, 0, 1}));

  // Each end is divided by its own w.
  Matrix4 half = Matrix4::identity();
  // With m[3][3] set to 2, w is 2 for every point, so each coordinate is halved: (3,4,5) becomes
  // (1.5,2,2.5).
  half.m[3][3] = 2.0;
  l.transform(half);
  EXPECT_EQ(l.start_point, (Vector3D{1.5, 2, 2.5}));
  EXPECT_EQ(l.end_point, (Vector3D{-3.5, 0, 0.5}));
  EXPECT_EQ(l.normal, (Vector3D{0, 0, 1}));

  l.mirror_y();
  EXPECT_EQ(l.start_point, (Vector3D{1.5, -2, 2.5}));
  EXPECT_EQ(l.normal, (Vector3D{0, 0, 1}));
}

}  // namespace
}  // namespace quillmar
