/*
 * Tests a light's defaults and checks each geometric operation on a fresh light. Only the position
 * and target move, the box stays at the position, and the cone angles and photometric block stay
 * as they were.
 */
#include "entities/light.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

TEST(Light, Defaults) {
  const Light l;
  EXPECT_EQ(l.get_type_name(), "LIGHT");
  EXPECT_EQ(l.kind(), EntityKind::Light);
  EXPECT_EQ(l.class_version, 1);
  EXPECT_EQ(l.light_type, 2);
  EXPECT_TRUE(l.status);
  EXPECT_EQ(l.color, Color::index(7));
  EXPECT_EQ(l.intensity, 1.0);
  EXPECT_TRUE(l.name.empty());
  EXPECT_FALSE(l.photometric_units);
  EXPECT_FALSE(l.photometric.has_value());
}

// A light at (1, 2, 3) aiming at (4, 5, 6), with cone angles and a photometric web rotation
// that no operation changes.
TEST(Light, Geometry) {
  Matrix4 projective = Matrix4::identity();
  // Row 3 makes w = 0.5x + 1, so the position (1, 2, 3) gets w 1.5 and the target (4, 5, 6) gets w
  // 3, which the projective case divides by.
  projective.m[3] = {0.5, 0, 0, 1};
  struct Case {
    std::string name;
    std::function<void(Light&)> apply;
    Vector3D position;
    Vector3D target;
  };
  const Case cases[] = {
      {"no change", [](Light&) {}, {1, 2, 3}, {4, 5, 6}},
      {"translate moves both points", [](Light& l) { l.translate({1, 1, 1}); }, {2, 3, 4}, {5, 6, 7}},
      {"rotation and translation",
       [](Light& l) {
         // The rotation runs first: (1, 2, 3) turned 90° about Z is (-2, 1, 3), and adding (10,
         // 20, 30) gives (8, 21, 33); the target likewise ends at (5, 24, 36).
         l.transform(Matrix4::translation({10, 20, 30}).multiply(Matrix4::rotation_about_axis({0, 0, 1}, std::numbers::pi / 2)));
       },
       {8, 21, 33}, {5, 24, 36}},
      {"each point divided by its own w", [&](Light& l) { l.transform(projective); },
       {1 / 1.5, 2 / 1.5, 3 / 1.5}, {4 / 3.0, 5 / 3.0, 6 / 3.0}},
      {"mirror_y maps the points only", [](Light& l) { l.mirror_y(); }, {1, -2, 3}, {4, -5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Light l;
    l.position = {1, 2, 3};
    l.target = {4, 5, 6};
    l.hotspot_angle = 0.5;
    l.falloff_angle = 0.75;
    l.photometric_units = true;
    l.photometric = LightPhotometricData{};
    l.photometric->web_rotation = {1, 0, 0};
    // A copy taken before the operation, to compare the fields that no case may change.
    const Light before = l;
    c.apply(l);
    expect_near(l.position, c.position);
    expect_near(l.target, c.target);
    // The box is the position alone.
    EXPECT_EQ(l.get_bounding_box(), (BoundingBox{l.position, l.position}));
    EXPECT_EQ(l.hotspot_angle, before.hotspot_angle);
    EXPECT_EQ(l.falloff_angle, before.falloff_angle);
    EXPECT_EQ(l.photometric, before.photometric);
  }
}

}  // namespace
}  // namespace quillmar
