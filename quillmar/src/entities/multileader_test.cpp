/*
 * Tests MultiLeader's defaults, its box from the content base point and the leader vertices, how
 * translate moves points while break groups stay, and how transform maps directions as normals and
 * scales sizes by the mapped x axis. Most cases build one root with one line through with_line and
 * then check that root and that line.
 */
#include "entities/multileader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

// One root with one line through the given vertices; the line has a break group of its own.
MultiLeader with_line(std::vector<Vector3D> vertices) {
  MultiLeader m;
  MLeaderLine line;
  line.vertices = std::move(vertices);
  line.break_pairs = {{{1, 1, 1}, {2, 2, 2}}};
  // The break group holds its own copy of the pair (1, 1, 1) to (2, 2, 2); the tests check that
  // break_pairs move while this copy stays put.
  line.breaks = {{{{{1, 1, 1}, {2, 2, 2}}}, 0}};
  MLeaderRoot root;
  root.connection_point = {10, 0, 0};
  // A non-unit direction of (2, 0, 0) shows that the root's direction is never normalised, rotated
  // or moved.
  root.direction = {2, 0, 0};
  root.break_pairs = {{{3, 3, 3}, {4, 4, 4}}};
  root.lines.push_back(std::move(line));
  m.context.roots.push_back(std::move(root));
  return m;
}

TEST(MultiLeaderTest, NewMultileader) {
  const MultiLeader m;
  EXPECT_TRUE(m.context.roots.empty());
  // With no roots and a zero base point, the box is the default box.
  EXPECT_EQ(m.get_bounding_box(), BoundingBox{});
  EXPECT_EQ(m.get_type_name(), "MULTILEADER");
  EXPECT_EQ(m.landing_distance, 0.36);
  EXPECT_EQ(m.arrow_size, 0.18);
  EXPECT_EQ(m.leader_line_weight, LineWeight::by_layer());
  EXPECT_EQ(m.leader_color, Color::by_block());
  EXPECT_EQ(m.leader_line_type, 1);
  EXPECT_EQ(m.justification, 2);
  EXPECT_EQ(m.content_type, 2);
  EXPECT_EQ(m.text_bottom_attachment, 9);
  EXPECT_EQ(m.version, 2);
  EXPECT_TRUE(m.landing_enabled);
  EXPECT_TRUE(m.dogleg_enabled);
  EXPECT_EQ(m.context.text_normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(m.context.text_color, Color::by_block());
  EXPECT_TRUE(m.context.word_break);
  EXPECT_EQ(m.context.block_transform, kIdentityBlockTransform);
  EXPECT_EQ(m.context.background_scale, 1.5);
  EXPECT_EQ(m.context.landing_gap, 0.09);
}

TEST(MultiLeaderTest, BoxOfTheContentBasePointAndTheVertices) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    Vector3D base;
    std::vector<Vector3D> vertices;
    BoundingBox expected;
  };
  // First case: base (0, 0, 0) joins the vertices (1, 2, 3) and (-4, 5, 6), giving a minimum of
  // (-4, 0, 0) and a maximum of (1, 5, 6).
  const Case cases[] = {
      {"base point outside the lines counts", {0, 0, 0}, {{1, 2, 3}, {-4, 5, 6}}, {{-4, 0, 0}, {1, 5, 6}}},
      {"a NaN base coordinate gives way", {nan, 0, 0}, {{2, 2, 2}}, {{2, 0, 0}, {2, 2, 2}}},
      // An infinite one only on the side it cannot hold.
      {"infinite base coordinates", {INFINITY, 0, -INFINITY}, {{2, 2, 2}}, {{2, 0, -INFINITY}, {INFINITY, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MultiLeader m = with_line(c.vertices);
    m.context.content_base_point = c.base;
    m.context.text_location = {100, 100, 100};  // takes no part, nor do the connection and break points
    EXPECT_EQ(m.get_bounding_box(), c.expected);
  }
}

TEST(MultiLeaderTest, TranslateMovesPointsButNotTheBreakGroups) {
  MultiLeader m = with_line({{1, 2, 3}});
  m.translate({100, 200, 300});
  const MLeaderRoot& root = m.context.roots[0];
  EXPECT_EQ(root.lines[0].vertices[0], (Vector3D{101, 202, 303}));
  EXPECT_EQ(root.lines[0].break_pairs[0].end, (Vector3D{102, 202, 302}));
  EXPECT_EQ(root.lines[0].breaks[0].pairs[0].start, (Vector3D{1, 1, 1}));
  EXPECT_EQ(root.connection_point, (Vector3D{110, 200, 300}));
  EXPECT_EQ(root.break_pairs[0].start, (Vector3D{103, 203, 303}));
  EXPECT_EQ(root.direction, (Vector3D{2, 0, 0}));
  // The base points start at zero, so after the move they equal the offset.
  EXPECT_EQ(m.context.content_base_point, (Vector3D{100, 200, 300}));
  EXPECT_EQ(m.context.base_point, (Vector3D{100, 200, 300}));
}

TEST(MultiLeaderTest, TransformScalesSizesByTheMappedXAxis) {
  struct Case {
    const char* name;
    std::function<void(MultiLeader&)> apply;
    double factor;  // of the text height, arrow sizes, landing gap and distance
  };
  // A quarter turn keeps the mapped x axis at length 1, so the scale(3) that follows gives a
  // factor of 3, and a pure translation gives 1.
  const Case cases[] = {
      {"scale_xyz(2, 3, 4)", [](MultiLeader& m) { m.scale_xyz({2, 3, 4}); }, 2},
      {"scale_xyz(1, 1, 4)", [](MultiLeader& m) { m.scale_xyz({1, 1, 4}); }, 1},
      {"rotate a quarter turn, then scale(3)",
       [](MultiLeader& m) {
         m.rotate({0, 0, 1}, std::numbers::pi / 2);
         m.scale(3);
       },
       3},
      {"translation", [](MultiLeader& m) { m.transform(Matrix4::translation({5, 6, 7})); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MultiLeader m = with_line({{1, 0, 0}});
    c.apply(m);
    // 0.18, 0.09 and 0.36 are the default sizes, each multiplied by the case's factor.
    EXPECT_NEAR(m.context.text_height, 0.18 * c.factor, 1e-12);
    EXPECT_NEAR(m.context.arrow_head_size, 0.18 * c.factor, 1e-12);
    EXPECT_NEAR(m.context.landing_gap, 0.09 * c.factor, 1e-12);
    EXPECT_NEAR(m.landing_distance, 0.36 * c.factor, 1e-12);
    EXPECT_NEAR(m.arrow_size, 0.18 * c.factor, 1e-12);
    // Left alone: the root's landing, the block content, the break groups.
    EXPECT_EQ(m.context.roots[0].direction, (Vector3D{2, 0, 0}));
    EXPECT_EQ(m.context.block_normal, (Vector3D{0, 0, 1}));
    EXPECT_EQ(m.context.roots[0].lines[0].breaks[0].pairs[0].start, (Vector3D{1, 1, 1}));
  }
}

TEST(MultiLeaderTest, TransformMapsDirectionsAsNormals) {
  MultiLeader m;
  m.context.text_direction = {1, 1, 1};
  m.scale_xyz({2, 3, 4});
  // Scaling (1, 1, 1) by (2, 3, 4) gives (2, 3, 4), which is then normalised by its length, the
  // square root of 29.
  expect_near(m.context.text_direction, {0.3713907, 0.5570860, 0.7427814}, 1e-7);

  // A translation keeps unit directions and normalises the others.
  MultiLeader t;
  t.context.base_vertical = {0, 5, 0};
  t.transform(Matrix4::translation({1, 2, 3}));
  // The default text direction (1, 0, 0) stays exactly as it is, and a text location at the origin
  // moves to the offset.
  EXPECT_EQ(t.context.text_direction, (Vector3D{1, 0, 0}));
  EXPECT_EQ(t.context.base_vertical, (Vector3D{0, 1, 0}));
  EXPECT_EQ(t.context.text_location, (Vector3D{1, 2, 3}));
}

}  // namespace
}  // namespace quillmar
