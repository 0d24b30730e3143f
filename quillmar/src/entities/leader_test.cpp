/*
 * Tests the leader entity's defaults and geometry. Its box comes from the vertices alone.
 * Translation and scaling move the vertices and both offsets while the origin stays where it is.
 * Text sizes keep their values under scale, and the horizontal direction is mapped as a direction,
 * so a y mirror reverses it.
 */
#include "entities/leader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

TEST(LeaderTest, Defaults) {
  const Leader l;
  EXPECT_EQ(l.get_type_name(), "LEADER");
  EXPECT_EQ(l.dimension_style_name, "Standard");
  EXPECT_TRUE(l.arrowhead_on);
  EXPECT_EQ(l.text_height, 2.5);
  EXPECT_EQ(l.text_width, 0.0);
  EXPECT_EQ(l.horizontal_direction, (Vector3D{1, 0, 0}));
  EXPECT_EQ(l.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(l.annotation_type, 0);
  EXPECT_FALSE(l.arrowhead_type_bit3);
  EXPECT_EQ(l.get_common(), EntityCommon{});
}

TEST(LeaderTest, BoxOfTheVerticesAlone) {
  Leader l;
  l.origin = {50, 50, 50};
  l.block_offset = {-9, -9, -9};
  // With no vertices the box is the zero box, whatever the origin and block offset hold.
  EXPECT_EQ(l.get_bounding_box(), BoundingBox{});
  // The second vertex has a NaN x, and the expected box takes x only from the first vertex, so the
  // NaN coordinate does not enter the box.
  l.vertices = {{0, 0, 0}, {std::numeric_limits<double>::quiet_NaN(), 2, 0}};
  EXPECT_EQ(l.get_bounding_box(), (BoundingBox{{0, 0, 0}, {0, 2, 0}}));
}

TEST(LeaderTest, TranslateMovesVerticesAndOffsetsButNotTheOrigin) {
  Leader l;
  l.vertices = {{1, 2, 0}, {3, 4, 0}};
  l.block_offset = {1, 0, 0};
  l.annotation_offset = {0, -0.09, 0};
  l.origin = {7, 7, 0};
  l.translate({1, 1, 0});
  EXPECT_EQ(l.vertices[0], (Vector3D{2, 3, 0}));
  EXPECT_EQ(l.vertices[1], (Vector3D{4, 5, 0}));
  EXPECT_EQ(l.block_offset, (Vector3D{2, 1, 0}));
  // -0.09 + 1 is not exactly 0.91 in binary floating point, hence the tolerance.
  expect_near(l.annotation_offset, {1, 0.91, 0});
  EXPECT_EQ(l.origin, (Vector3D{7, 7, 0}));
}

TEST(LeaderTest, TransformsMapPointsAndDirectionsButNoSize) {
  Leader l;
  l.vertices = {{1, 2, 0}};
  l.block_offset = {1, 1, 0};
  l.annotation_offset = {0, 1, 0};
  l.origin = {3, 3, 0};
  l.text_height = 0.18;
  l.dimension_gap = 0.09;
  l.horizontal_direction = {0, 1, 0};
  l.scale(2);
  EXPECT_EQ(l.vertices[0], (Vector3D{2, 4, 0}));
  EXPECT_EQ(l.block_offset, (Vector3D{2, 2, 0}));
  EXPECT_EQ(l.annotation_offset, (Vector3D{0, 2, 0}));
  EXPECT_EQ(l.origin, (Vector3D{3, 3, 0}));
  EXPECT_EQ(l.text_height, 0.18);
  EXPECT_EQ(l.dimension_gap, 0.09);
  expect_near(l.horizontal_direction, {0, 1, 0});

  l.mirror_y();
  expect_near(l.horizontal_direction, {0, -1, 0});
  EXPECT_EQ(l.vertices[0], (Vector3D{2, -4, 0}));
  EXPECT_EQ(l.origin, (Vector3D{3, 3, 0}));
  EXPECT_TRUE(l.arrowhead_on);
}

}  // namespace
}  // namespace quillmar
