/*
 * Checks SectionLine and DrawingView: their defaults, the summary taken from the vertices, and
 * each geometry operation. The geometry tests are tables of cases. Each case builds a fresh entity
 * in the same way, applies one operation and then runs its own checks, with SCOPED_TRACE naming
 * the case that failed.
 */
#include "entities/section_line.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

// Uses an absolute tolerance of 1e-12 per coordinate, because the projective and rotated cases
// produce values such as 2/3 and results of π/2 that are not exact.
void expect_near2(const Vector2D& actual, const Vector2D& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12);
  EXPECT_NEAR(actual.y, expected.y, 1e-12);
}

// Only the point, direction and label are set. The vertex's value and flag keep their defaults.
SectionLineVertex vertex(Vector3D point, Vector3D direction, std::string label = {}) {
  SectionLineVertex v;
  v.point = point;
  v.direction = direction;
  v.label = std::move(label);
  return v;
}

TEST(SectionLine, DefaultsAndSummary) {
  SectionLine line;
  EXPECT_EQ(line.get_type_name(), "SECTIONLINE");
  EXPECT_EQ(line.kind(), EntityKind::SectionLine);
  EXPECT_EQ(line.scale, 1.0);
  EXPECT_TRUE(line.vertices.empty());

  // Without vertices the summary keeps its defaults.
  line.take_summary_from_vertices();
  EXPECT_TRUE(line.label.empty());
  EXPECT_EQ(line.start_point, (Vector2D{}));

  // The first two labels are empty, so the label comes from the third vertex, "B". The last
  // vertex, (0,0,0), supplies the end point and an end direction y of 0.
  line.vertices = {vertex({1, 2, 3}, {0, 4, 0}), vertex({5, 6, 7}, {0, 0, 1}, ""), vertex({8, 9, 1}, {1, -2, 0}, "B"),
                   vertex({0, 0, 0}, {0, 0, 0}, "C")};
  line.take_summary_from_vertices();
  EXPECT_EQ(line.label, "B");
  EXPECT_EQ(line.start_point, (Vector2D{1, 2}));
  EXPECT_EQ(line.end_point, (Vector2D{0, 0}));
  // Comes from the first vertex's direction (0,4,0).
  EXPECT_EQ(line.start_direction_y, 4.0);
  EXPECT_EQ(line.end_direction_y, 0.0);

  const DrawingView view;
  EXPECT_EQ(view.get_type_name(), "DRAWINGVIEW");
  EXPECT_EQ(view.kind(), EntityKind::DrawingView);
  EXPECT_EQ(view.scale, 1.0);
  // A default view's zero corners give the same box as a default BoundingBox.
  EXPECT_EQ(view.get_bounding_box(), BoundingBox{});
}

// A section line with the vertices (1, 0, 0) and (3, 2, 1), directions (0, 1, 0) and (1, 0, 0),
// start (1, 0) and end (3, 2).
TEST(SectionLine, Geometry) {
  // apply changes the line and check asserts on it. Each case gets its own line, so the cases do
  // not affect one another.
  struct Case {
    std::string name;
    std::function<void(SectionLine&)> apply;
    std::function<void(const SectionLine&)> check;
  };
  const Case cases[] = {
      {"box of the vertex points", [](SectionLine&) {},
       [](const SectionLine& l) { EXPECT_EQ(l.get_bounding_box(), (BoundingBox{{1, 0, 0}, {3, 2, 1}})); }},
      {"without vertices, the box of start and end",
       [](SectionLine& l) {
         // Clearing the vertices makes get_bounding_box fall back to the summary points.
         l.vertices.clear();
         l.start_point = {1, 2};
         l.end_point = {3, 4};
       },
       [](const SectionLine& l) { EXPECT_EQ(l.get_bounding_box(), (BoundingBox{{1, 2, 0}, {3, 4, 0}})); }},
      {"translate leaves the directions", [](SectionLine& l) { l.translate({1, 1, 1}); },
       [](const SectionLine& l) {
         EXPECT_EQ(l.vertices[0].point, (Vector3D{2, 1, 1}));
         EXPECT_EQ(l.vertices[1].point, (Vector3D{4, 3, 2}));
         EXPECT_EQ(l.vertices[0].direction, (Vector3D{0, 1, 0}));
         // The start point (1,0) plus the offset's x and y (1,1) gives (2,1).
         EXPECT_EQ(l.start_point, (Vector2D{2, 1}));
         EXPECT_EQ(l.end_point, (Vector2D{4, 3}));
         // translate does not touch the direction y values.
         EXPECT_EQ(l.start_direction_y, 1.0);
       }},
      {"a uniform scale stretches the directions", [](SectionLine& l) { static_cast<Entity&>(l).scale(2); },
       [](const SectionLine& l) {
         // Scaling maps the point (1,0,0) to (2,0,0) and the tip (1,1,0) to (2,2,0), so the
         // direction becomes (0,2,0).
         EXPECT_EQ(l.vertices[0].point, (Vector3D{2, 0, 0}));
         EXPECT_EQ(l.vertices[0].direction, (Vector3D{0, 2, 0}));
         EXPECT_EQ(l.end_point, (Vector2D{6, 4}));
         // The scale member is a stored value, separate from the scale operation, and stays 1.
         EXPECT_EQ(l.scale, 1.0);
       }},
      {"a translation leaves the directions through the transform",
       [](SectionLine& l) { l.transform(Matrix4::translation({5, 5, 5})); },
       [](const SectionLine& l) {
         // (3,2,1) plus (5,5,5) gives (8,7,6). Tip and point move alike, so the direction is
         // unchanged.
         EXPECT_EQ(l.vertices[1].point, (Vector3D{8, 7, 6}));
         EXPECT_EQ(l.vertices[1].direction, (Vector3D{1, 0, 0}));
         EXPECT_EQ(l.start_point, (Vector2D{6, 5}));
       }},
      {"mirror_x has no fix-up", [](SectionLine& l) { l.mirror_x(); },
       [](const SectionLine& l) {
         // SectionLine declares no override of the mirror step, so only x is negated on the point
         // and on the direction, and the labels stay.
         EXPECT_EQ(l.vertices[1].point, (Vector3D{-3, 2, 1}));
         EXPECT_EQ(l.vertices[1].direction, (Vector3D{-1, 0, 0}));
         EXPECT_EQ(l.vertices[0].label, "A");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SectionLine l;
    // Every case starts from these two vertices. The summary then has start (1,0), end (3,2) and
    // start direction y 1.
    l.vertices = {vertex({1, 0, 0}, {0, 1, 0}, "A"), vertex({3, 2, 1}, {1, 0, 0})};
    l.take_summary_from_vertices();
    c.apply(l);
    c.check(l);
  }
}

// A view border (1, 2) to (5, 7) with the reference point (3, 4).
TEST(DrawingView, Geometry) {
  Matrix4 projective = Matrix4::identity();
  // Row 3 makes w = 0.5x + 1. The corner (1,2) has w = 1.5 and maps to (2/3, 4/3). The corner
  // (5,2) has w = 3.5 and maps to (10/7, 4/7). The box takes the minimum and maximum over all four
  // mapped corners. The reference point (3,4) has w = 2.5 and maps to (1.2, 1.6).
  projective.m[3] = {0.5, 0, 0, 1};
  struct Case {
    std::string name;
    std::function<void(DrawingView&)> apply;
    Vector2D min, max, reference;
  };
  const Case cases[] = {
      {"rotated by a quarter turn: the box around the turned border",
       [](DrawingView& v) { v.rotate({0, 0, 1}, std::numbers::pi / 2); }, {-7, 1}, {-2, 5}, {-4, 3}},
      {"each corner divided by its own w", [&](DrawingView& v) { v.transform(projective); }, {2 / 3.0, 4 / 7.0},
       {10 / 7.0, 14 / 3.0}, {1.2, 1.6}},
      {"translate ignores z", [](DrawingView& v) { v.translate({1, 1, 9}); }, {2, 3}, {6, 8}, {4, 5}},
      {"mirror_x reorders the corners", [](DrawingView& v) { v.mirror_x(); }, {-5, 2}, {-1, 7}, {-3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingView v;
    v.border_min = {1, 2};
    v.border_max = {5, 7};
    v.reference_point = {3, 4};
    // Before any operation the box is the stored corners at z = 0.
    EXPECT_EQ(v.get_bounding_box(), (BoundingBox{{1, 2, 0}, {5, 7, 0}}));
    c.apply(v);
    expect_near2(v.border_min, c.min);
    expect_near2(v.border_max, c.max);
    expect_near2(v.reference_point, c.reference);
  }

  // Corners the wrong way round are reported as they are.
  DrawingView upside_down;
  // The corners are stored inverted, and the box is expected inverted too.
  upside_down.border_min = {5, 7};
  upside_down.border_max = {1, 2};
  EXPECT_EQ(upside_down.get_bounding_box(), (BoundingBox{{5, 7, 0}, {1, 2, 0}}));
}

}  // namespace
}  // namespace quillmar
