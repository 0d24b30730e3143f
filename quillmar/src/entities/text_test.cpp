/*
 * Checks Text and MText: their defaults, the byte-count width estimate of the text box, moves and
 * transforms through the OCS, and the oblique-angle negation that mirror calls trigger and a plain
 * transform does not. Case tables run each row under SCOPED_TRACE so a failure names its case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "entities/mtext.hpp"
#include "entities/text.hpp"
#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;
constexpr double pi = std::numbers::pi;

// Sets only the four given fields and leaves every other field at its default, so a case that
// needs more sets it afterwards, as wide does.
Text text(std::string value, double height, Vector3D insertion, Vector3D normal = {0, 0, 1}) {
  Text t;
  t.value = std::move(value);
  t.height = height;
  t.insertion_point = insertion;
  t.normal = normal;
  return t;
}

TEST(Text, Defaults) {
  const Text t;
  EXPECT_FALSE(t.alignment_point.has_value());
  EXPECT_EQ(t.value, "");
  EXPECT_EQ(t.style_name, "Standard");
  EXPECT_EQ(t.insertion_point, (Vector3D{0, 0, 0}));
  EXPECT_EQ(t.height, 1.0);
  EXPECT_EQ(t.rotation, 0.0);
  EXPECT_EQ(t.width_factor, 1.0);
  EXPECT_EQ(t.oblique_angle, 0.0);
  EXPECT_EQ(t.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(t.thickness, 0.0);
  EXPECT_EQ(t.generation_flags, 0);
  EXPECT_EQ(t.vertical_alignment, 0);
  EXPECT_EQ(t.horizontal_alignment, 0);
  EXPECT_EQ(t.get_type_name(), "TEXT");
}

TEST(Text, BoundingBoxEstimatesFromBytes) {
  struct Case {
    const char* name;
    Text t;
    BoundingBox expected;
  };
  Text wide = text("abc", 2, {1, 1, 0});
  wide.width_factor = 2;
  wide.rotation = 1.0;  // ignored
  // Width is bytes × height × 0.6 × width factor from the insertion point. "abc" at height 2 gives
  // 3.6, so x runs 1 to 4.6, and the two-byte value gives 2.4; wide doubles 3.6 to 7.2, ending at
  // 8.2. A negative height flips the corners, and only the -Z row comes back ordered.
  const Case cases[] = {
      {"three letters", text("abc", 2, {1, 1, 0}), {{1, 1, 0}, {4.6, 3, 0}}},
      {"an accented letter counts its two bytes", text("\xC3\xA9", 2, {0, 0, 0}), {{0, 0, 0}, {2.4, 2, 0}}},
      {"empty value: zero width", text("", 2, {5, 1, 0}), {{5, 1, 0}, {5, 3, 0}}},
      {"width factor, rotation ignored", wide, {{1, 1, 0}, {8.2, 3, 0}}},
      {"negative height with +Z is not reordered", text("a", -1, {0, 0, 0}), {{0, 0, 0}, {-0.6, -1, 0}}},
      {"negative height with -Z is folded", text("a", -1, {0, 0, 0}, {0, 0, -1}), {{0, -1, 0}, {0.6, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_near(c.t.get_bounding_box(), c.expected);
  }
}

TEST(Text, TranslateGoesThroughTheOcs) {
  // With normal -Z, world X runs along OCS -X, so a world step of +1 in x takes the insertion x
  // from 5 to 4. The second move shows world +Z becoming OCS -Z.
  Text t = text("a", 1, {5, 5, 0}, {0, 0, -1});
  t.translate({1, 0, 0});
  EXPECT_EQ(t.insertion_point.x, 4.0);
  t.alignment_point = Vector3D{7, 7, 0};
  t.translate({1, 0, 2});
  EXPECT_EQ(t.insertion_point, (Vector3D{3, 5, -2}));
  EXPECT_EQ(*t.alignment_point, (Vector3D{6, 7, -2}));
}

TEST(Text, TransformBody) {
  struct Case {
    const char* name;
    void (*call)(Text&);
    double rotation_before;
    double height, rotation;
  };
  // Every row starts at height 2, which follows the image of the world X axis, so stretching y
  // keeps 2 and stretching x makes 6. A quarter turn from 3π/4 reaches 5π/4, which atan2 returns
  // as -3π/4. Scale 0 sends the baseline to zero, so the old angle stays.
  const Case cases[] = {
      {"scale_xyz (1, 3, 1) keeps the height", [](Text& t) { t.scale_xyz({1, 3, 1}); }, 0, 2, 0},
      {"scale_xyz (3, 1, 1) triples it", [](Text& t) { t.scale_xyz({3, 1, 1}); }, 0, 6, 0},
      {"rotate a quarter turn", [](Text& t) { t.rotate({0, 0, 1}, pi / 2); }, 0, 2, pi / 2},
      {"rotation wraps into atan2's range", [](Text& t) { t.rotate({0, 0, 1}, pi / 2); }, 3 * pi / 4, 2, -3 * pi / 4},
      {"scale 0 keeps the rotation", [](Text& t) { t.scale(0); }, 0.7, 0, 0.7},
      {"mirror_x turns the baseline", [](Text& t) { t.mirror_x(); }, 0, 2, pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text t = text("ab", 2, {1, 2, 0});
    t.rotation = c.rotation_before;
    t.width_factor = 0.8;
    t.generation_flags = 2;
    c.call(t);
    EXPECT_NEAR(t.height, c.height, 1e-12);
    EXPECT_NEAR(t.rotation, c.rotation, 1e-12);
    EXPECT_EQ(t.width_factor, 0.8);
    EXPECT_EQ(t.generation_flags, 2);
    EXPECT_EQ(t.value, "ab");
  }
}

TEST(Text, TransformCarriesBothPointsThroughTheOcs) {
  Text t = text("a", 1, {1, 2, 3});
  t.alignment_point = Vector3D{4, 5, 3};
  t.rotate({0, 1, 0}, pi / 2);  // into the plane of +X: OCS axes world Y, Z, X
  expect_near(t.normal, {1, 0, 0});
  expect_near(t.insertion_point, {2, -1, 3});  // world (3, 2, -1)
  expect_near(*t.alignment_point, {5, -4, 3});  // world (3, 5, -4)
}

TEST(Text, MirrorFixupNegatesTheObliqueAngle) {
  Text t;
  t.oblique_angle = 0.2;
  t.mirror_x();
  EXPECT_EQ(t.oblique_angle, -0.2);
  t.mirror_x();
  EXPECT_EQ(t.oblique_angle, 0.2);
  // mirror_transform with the identity still negates, so it is the mirror call that triggers the
  // fix-up, not the matrix.
  t.mirror_transform(Matrix4::identity());
  EXPECT_EQ(t.oblique_angle, -0.2);
  t.transform(Matrix4::scaling(-1, 1, 1));  // not a mirror slot
  EXPECT_EQ(t.oblique_angle, -0.2);
  t.oblique_angle = 0.0;
  t.mirror_y();
  // Negating 0.0 gives -0.0, which compares equal to 0.0, so only the sign bit shows the fix-up
  // ran.
  EXPECT_TRUE(std::signbit(t.oblique_angle));
  EXPECT_EQ(t.generation_flags, 0);
}

TEST(MText, Defaults) {
  const MText m;
  EXPECT_FALSE(m.rect_height.has_value());
  EXPECT_FALSE(m.x_axis_direction.has_value());
  EXPECT_EQ(m.contents, "");
  EXPECT_EQ(m.style_name, "Standard");
  EXPECT_TRUE(m.column_heights.empty());
  EXPECT_EQ(m.column_count, 0);
  EXPECT_EQ(m.column_type, 0);
  EXPECT_EQ(m.text_height, 1.0);
  EXPECT_EQ(m.rect_width, 10.0);
  EXPECT_EQ(m.line_spacing_factor, 1.0);
  EXPECT_EQ(m.background_scale, 1.5);
  EXPECT_EQ(m.background_color, Color::by_layer());
  EXPECT_EQ(m.line_spacing_style, 1);
  EXPECT_FALSE(m.annotative);
  EXPECT_EQ(m.drawing_direction, 1);
  EXPECT_EQ(m.attachment, 1);
  EXPECT_EQ(m.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(m.get_type_name(), "MTEXT");
}

TEST(MText, BoundingBoxIsTheReferenceRectangle) {
  MText m;
  m.text_height = 2.5;
  // With no rect_height the box is rect_width wide and twice text_height tall: 10 by 5 for height
  // 2.5.
  EXPECT_EQ(m.get_bounding_box(), (BoundingBox{{0, 0, 0}, {10, 5, 0}}));
  m.rect_height = 3;
  EXPECT_EQ(m.get_bounding_box(), (BoundingBox{{0, 0, 0}, {10, 3, 0}}));
  m.normal = {0, 0, -1};
  m.rotation = 1.0;
  m.insertion_point = {1, 1, 1};
  // Neither the -Z normal nor the rotation changes the box; it is the rectangle at the insertion
  // point in world axes.
  EXPECT_EQ(m.get_bounding_box(), (BoundingBox{{1, 1, 1}, {11, 4, 1}}));
}

TEST(MText, TranslateAndTransformInWorldCoordinates) {
  MText m;
  m.normal = {0, 0, -1};
  // Unlike Text, MText moves its insertion point by the world offset directly, even with a -Z
  // normal.
  m.translate({1, 2, 3});
  EXPECT_EQ(m.insertion_point, (Vector3D{1, 2, 3}));

  m.text_height = 2.5;
  m.x_axis_direction = Vector3D{1, 0, 0};
  // scale(2) doubles the text height, the rect width and the insertion point; an absent
  // rect_height stays absent.
  m.scale(2);
  EXPECT_EQ(m.text_height, 5.0);
  EXPECT_EQ(m.rect_width, 20.0);
  EXPECT_FALSE(m.rect_height.has_value());
  EXPECT_EQ(*m.x_axis_direction, (Vector3D{1, 0, 0}));
  EXPECT_EQ(m.insertion_point, (Vector3D{2, 4, 6}));

  m.rect_height = 1.5;
  m.rotate({0, 0, 1}, pi / 2);
  EXPECT_NEAR(m.rotation, pi / 2, 1e-12);
  EXPECT_NEAR(*m.rect_height, 1.5, 1e-12);
  expect_near(m.normal, {0, 0, -1});
  EXPECT_EQ(*m.x_axis_direction, (Vector3D{1, 0, 0}));  // never re-derived

  // The y mirror turns the baseline angle π/2 into -π/2.
  m.mirror_y();  // no fix-up: just the body
  EXPECT_NEAR(m.rotation, -pi / 2, 1e-12);
}

}  // namespace
}  // namespace quillmar
