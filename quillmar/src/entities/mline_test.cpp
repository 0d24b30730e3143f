/*
 * Tests MLine's defaults, its vertex-only bounding box, and how translate, transform, scale and
 * mirror_x move the start point, vertex positions, directions, miters and normal. Each case starts
 * from a fresh sample(), and every case also checks that the scale field and the element
 * parameters stay as built.
 */
#include "entities/mline.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

MLineVertex vertex(Vector3D position, Vector3D direction, Vector3D miter) {
  MLineVertex v;
  v.position = position;
  v.direction = direction;
  v.miter = miter;
  // Two elements with uneven parameter lists, one of them empty, so the element comparison in
  // Operations would notice any rewrite or reordering.
  v.elements = {{{0.5, 1.0}, {2.0}}, {{-0.5}, {}}};
  return v;
}

// Two vertices (1, 2, 3) and (4, 5, 6), the first with a miter (0, 2, 0) and a zero direction,
// start point (100, 100, 100).
MLine sample() {
  MLine m;
  m.start_point = {100, 100, 100};
  // The first vertex's zero direction and miter of length 2 show which operations renormalise:
  // translate leaves the miter at (0, 2, 0), every matrix path turns it into (0, 1, 0), and the
  // zero direction stays zero.
  m.vertices = {vertex({1, 2, 3}, {0, 0, 0}, {0, 2, 0}), vertex({4, 5, 6}, {1, 0, 0}, {0, 1, 0})};
  return m;
}

TEST(MLineTest, NewMultiline) {
  const MLine m;
  EXPECT_EQ(m.style_name, "Standard");
  EXPECT_FALSE(m.style_handle.has_value());
  EXPECT_EQ(m.line_count, 2u);
  EXPECT_EQ(m.justification, 1);
  EXPECT_EQ(m.flags, 1);
  EXPECT_EQ(m.scale, 1.0);
  EXPECT_EQ(m.normal, (Vector3D{0, 0, 1}));
  EXPECT_TRUE(m.vertices.empty());
  EXPECT_EQ(m.get_type_name(), "MLINE");
  EXPECT_EQ(m.get_common(), EntityCommon{});
}

TEST(MLineTest, BoxOfThePositionsOnly) {
  EXPECT_EQ(sample().get_bounding_box(), (BoundingBox{{1, 2, 3}, {4, 5, 6}}));
  // With no vertices the box is the default BoundingBox.
  EXPECT_EQ(MLine{}.get_bounding_box(), BoundingBox{});
}

TEST(MLineTest, Operations) {
  struct Case {
    const char* name;
    std::function<void(MLine&)> apply;
    Vector3D start, first_position, first_direction, first_miter, normal;
  };
  // Expected values trace the sample: scale(2) doubles the start point from (100, 100, 100) to
  // (200, 200, 200) and the first position from (1, 2, 3) to (2, 4, 6), while the miter comes out
  // at unit length; the scale field stays 1.0 because as_interface() reaches the operation, not
  // the field.
  const Case cases[] = {
      {"translate leaves a miter unnormalised", [](MLine& m) { m.translate({1, 2, 3}); },
       {101, 102, 103}, {2, 4, 6}, {0, 0, 0}, {0, 2, 0}, {0, 0, 1}},
      {"transform by a translation normalises miters and the normal",
       [](MLine& m) {
         // A normal of length 2 shows that transform renormalises the normal even when the matrix
         // only translates.
         m.normal = {0, 0, 2};
         m.transform(Matrix4::translation({1, 0, 0}));
       },
       {101, 100, 100}, {2, 2, 3}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"scale by 2", [](MLine& m) { m.as_interface().scale(2.0); }, {200, 200, 200}, {2, 4, 6}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"mirror_x", [](MLine& m) { m.mirror_x(); }, {-100, 100, 100}, {-1, 2, 3}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MLine m = sample();
    c.apply(m);
    expect_near(m.start_point, c.start);
    expect_near(m.vertices[0].position, c.first_position);
    expect_near(m.vertices[0].direction, c.first_direction);
    expect_near(m.vertices[0].miter, c.first_miter);
    expect_near(m.normal, c.normal);
    // The scale and the element parameters never change.
    EXPECT_EQ(m.scale, 1.0);
    EXPECT_EQ(m.vertices[0].elements, sample().vertices[0].elements);
  }
  // mirror_x turns the x of a direction round too.
  MLine mirrored = sample();
  mirrored.mirror_x();
  // The second vertex is used because its direction (1, 0, 0) can show the flip to (-1, 0, 0),
  // which the first vertex's zero direction cannot.
  expect_near(mirrored.vertices[1].direction, {-1, 0, 0});
}

}  // namespace
}  // namespace quillmar
