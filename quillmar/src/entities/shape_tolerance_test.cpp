/*
 * Checks Shape and Tolerance: their defaults, the box estimates, and how the mirror, rotate,
 * translate and scale operations change their points, sizes and angles.
 */
#include "entities/shape_tolerance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

// The normal defaults to +z. The insertion point stays at its default.
Shape shape(double size, double width_factor, double thickness, Vector3D normal = {0, 0, 1}) {
  Shape s;
  s.size = size;
  s.width_factor = width_factor;
  s.thickness = thickness;
  s.normal = normal;
  return s;
}

TEST(ShapeTolerance, Defaults) {
  const Shape s;
  EXPECT_FALSE(s.shape_file_handle.has_value());
  EXPECT_EQ(s.size, 1.0);
  EXPECT_EQ(s.width_factor, 1.0);
  EXPECT_EQ(s.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(s.shape_number, 0);
  EXPECT_EQ(s.get_type_name(), "SHAPE");
  const Tolerance t;
  EXPECT_FALSE(t.dimension_style_handle.has_value());
  EXPECT_EQ(t.dimension_style_name, "Standard");
  EXPECT_EQ(t.x_direction, (Vector3D{1, 0, 0}));
  EXPECT_EQ(t.text_height, 0.18);
  EXPECT_EQ(t.dimension_gap, 0.09);
  EXPECT_EQ(t.legacy_short, 0);
  EXPECT_EQ(t.get_type_name(), "TOLERANCE");
}

TEST(ShapeTolerance, ShapeBoxIsCentredAndRisesByTheThickness) {
  struct Case {
    const char* name;
    Shape s;
    BoundingBox expected;
  };
  const Case cases[] = {
      {"size 2", shape(2, 1, 0), {{-1, -1, 0}, {1, 1, 0}}},
      {"thickness 3", shape(2, 1, 3), {{-1, -1, 0}, {1, 1, 3}}},
      {"width factor 2", shape(2, 2, 0), {{-2, -1, 0}, {2, 1, 0}}},
      {"negative size is not reordered", shape(-2, 1, 0), {{1, 1, 0}, {-1, -1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.s.get_bounding_box(), c.expected);
  }
}

TEST(ShapeTolerance, ShapeOperations) {
  Shape s = shape(1, 1, 0);
  s.oblique_angle = 0.1;
  s.mirror_x();
  EXPECT_EQ(s.width_factor, -1.0);
  EXPECT_EQ(s.oblique_angle, -0.1);
  // A second mirror flips both signs back.
  s.mirror_x();
  EXPECT_EQ(s.width_factor, 1.0);
  EXPECT_EQ(s.oblique_angle, 0.1);
  // A rotation is not a reflection, so the width factor and slant keep their values.
  s.rotate({0, 0, 1}, std::numbers::pi / 2);
  EXPECT_EQ(s.width_factor, 1.0);
  EXPECT_EQ(s.oblique_angle, 0.1);
  EXPECT_NEAR(s.rotation, std::numbers::pi / 2, 1e-15);

  Shape zero = shape(1, 1, 0);
  zero.oblique_angle = 0.0;
  zero.mirror_y();
  // Negating 0.0 gives -0.0. Only the sign bit shows the change.
  EXPECT_TRUE(std::signbit(zero.oblique_angle));

  Shape down = shape(1, 1, 0, {0, 0, -1});
  down.insertion_point = {5, 0, 0};
  down.translate({1, 0, 0});
  // With a downward normal the OCS x axis is reversed, so a world step of +1 in x takes x from 5
  // to 4.
  EXPECT_EQ(down.insertion_point.x, 4.0);

  Shape scaled = shape(1.5, 1, 0);
  scaled.insertion_point = {1, 2, 0};
  // Size 1.5 becomes 3, and the insertion point (1,2,0) becomes (2,4,0).
  scaled.scale(2);
  EXPECT_EQ(scaled.size, 3.0);
  expect_near(scaled.insertion_point, {2, 4, 0});

  // A direction sent to zero keeps the rotation.
  Shape flat = shape(1, 1, 0);
  flat.rotation = 0.3;
  // Zeroing x and y maps the rotation direction to (0,0), so the angle is kept.
  flat.scale_xyz({0, 0, 1});
  EXPECT_EQ(flat.rotation, 0.3);
}

TEST(ShapeTolerance, ToleranceBoxFromTheTextLength) {
  Tolerance t;
  t.text = "ab";
  BoundingBox box = t.get_bounding_box();
  // "ab" gives a = 0.6 × 2 × 0.18 = 0.216 and b = 0.5 × 1 × 0.18 = 0.09. The box starts 0.1a left
  // of the insertion point.
  expect_near(box, {{-0.1 * 0.216, -0.09, 0}, {0.216, 0.09, 0}}, 1e-15);

  t.text = "a^Jb";
  box = t.get_bounding_box();
  // Two lines give b = 0.5 × 2 × 0.18 = 0.18.
  EXPECT_NEAR(box.max.y, 0.18, 1e-15);
  // The "^J" counts toward the length: 4 bytes.
  EXPECT_NEAR(box.max.x, 0.6 * 4 * 0.18, 1e-15);

  t.text.clear();
  t.insertion_point = {3, 4, 5};
  box = t.get_bounding_box();
  // Empty text gives zero width, but the height of one line.
  EXPECT_EQ(box.min.x, 3.0);
  EXPECT_EQ(box.max.x, 3.0);
  EXPECT_NEAR(box.min.y, 4 - 0.09, 1e-15);
}

TEST(ShapeTolerance, ToleranceSizesFollowTheXAxis) {
  Tolerance t;
  t.scale(2);
  EXPECT_EQ(t.text_height, 0.36);
  EXPECT_EQ(t.dimension_gap, 0.18);
  // Only y is scaled, so the X-axis scale stays 2 and the sizes stay too.
  t.scale_xyz({1, 2, 1});
  EXPECT_EQ(t.text_height, 0.36);
  EXPECT_EQ(t.dimension_gap, 0.18);

  Tolerance m;
  m.insertion_point = {1, 2, 3};
  m.mirror_y();
  // A reflection in y leaves the x direction (1,0,0) as it is and negates the insertion point's y.
  EXPECT_EQ(m.x_direction, (Vector3D{1, 0, 0}));
  EXPECT_EQ(m.insertion_point, (Vector3D{1, -2, 3}));
  EXPECT_EQ(m.text_height, 0.18);
  m.translate({1, 1, 1});
  EXPECT_EQ(m.insertion_point, (Vector3D{2, -1, 4}));
}

}  // namespace
}  // namespace quillmar
