/*
 * Tests a viewport's defaults and, in a case table, how each geometry operation treats its window,
 * view target, UCS and view values.
 */
#include "entities/viewport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

TEST(Viewport, Defaults) {
  const Viewport v;
  EXPECT_EQ(v.get_type_name(), "VIEWPORT");
  EXPECT_EQ(v.kind(), EntityKind::Viewport);
  EXPECT_EQ(v.width, 297.0);
  EXPECT_EQ(v.height, 210.0);
  EXPECT_EQ(v.lens_length, 50.0);
  EXPECT_EQ(v.view_height, 210.0);
  EXPECT_EQ(v.view_direction, (Vector3D{0, 0, 1}));
  EXPECT_EQ(v.ucs_x_axis, (Vector3D{1, 0, 0}));
  EXPECT_EQ(v.ucs_y_axis, (Vector3D{0, 1, 0}));
  EXPECT_EQ(v.snap_spacing, (Vector3D{10, 10, 10}));
  EXPECT_EQ(v.grid_spacing, (Vector3D{10, 10, 0}));
  EXPECT_EQ(v.circle_zoom, 1000);
  EXPECT_EQ(v.grid_major, 5);
  EXPECT_EQ(v.default_lighting_type, 1);
  EXPECT_TRUE(v.use_default_lights);
  EXPECT_EQ(v.ambient_light_color, Color::by_block());
  // status_flags{true} sets only the first element; the other fifteen are value-initialised to
  // false.
  ViewportStatusFlags first_only{};
  first_only[0] = true;
  EXPECT_EQ(v.status_flags, first_only);
  EXPECT_TRUE(v.frozen_layer_handles.empty());
  EXPECT_EQ(v.get_common(), EntityCommon{});
}

// A viewport with centre (1, 2, 3), width 4, height 2, target (5, 6, 7) and UCS X axis (2, 0, 0)
// through one operation.
TEST(Viewport, Geometry) {
  struct Case {
    std::string name;
    std::function<void(Viewport&)> apply;
    std::function<void(const Viewport&)> check;
  };
  // The centre (1, 2) plus or minus (2, 1) gives the box (-1, 1) to (3, 3) at z 0, although the
  // centre has z 3. With width -4 the half width is -2, so x runs from 3 down to -1.
  const Case cases[] = {
      {"box of the window at z 0", [](Viewport&) {},
       [](const Viewport& v) { EXPECT_EQ(v.get_bounding_box(), (BoundingBox{{-1, 1, 0}, {3, 3, 0}})); }},
      {"a negative width is not reordered", [](Viewport& v) { v.width = -4; },
       [](const Viewport& v) { EXPECT_EQ(v.get_bounding_box(), (BoundingBox{{3, 1, 0}, {-1, 3, 0}})); }},
      {"translate moves the centre only", [](Viewport& v) { v.translate({1, 2, 3}); },
       [](const Viewport& v) {
         EXPECT_EQ(v.center, (Vector3D{2, 4, 6}));
         EXPECT_EQ(v.view_target, (Vector3D{5, 6, 7}));
         EXPECT_EQ(v.ucs_origin, (Vector3D{}));
       }},
      {"scale_xyz takes the X factor for both sizes", [](Viewport& v) { v.scale_xyz({2, 3, 1}); },
       [](const Viewport& v) {
         // The X factor 2 scales both sizes, the centre and target move as points, and view_height
         // stays as it was.
         EXPECT_EQ(v.width, 8.0);
         EXPECT_EQ(v.height, 4.0);
         EXPECT_EQ(v.center, (Vector3D{2, 6, 3}));
         EXPECT_EQ(v.view_target, (Vector3D{10, 18, 7}));
         EXPECT_EQ(v.view_height, 210.0);
       }},
      {"rotation and translation",
       [](Viewport& v) {
         // A non-unit view direction comes back normalised by transform_normal.
         v.view_direction = {0, 0, 2};
         // translation.multiply(rotation) rotates first: the centre (1, 2, 3) turns to (-2, 1, 3)
         // and then moves to (8, 21, 33). The UCS origin at 0 lands on the translation.
         v.transform(Matrix4::translation({10, 20, 30}).multiply(Matrix4::rotation_about_axis({0, 0, 1}, std::numbers::pi / 2)));
       },
       [](const Viewport& v) {
         EXPECT_NEAR(v.width, 4, 1e-12);
         EXPECT_NEAR(v.height, 2, 1e-12);
         expect_near(v.center, {8, 21, 33});
         // A rotation keeps the image of the X axis at length 1, so the sizes stay; the UCS X axis
         // (2, 0, 0) turns to (0, 2, 0) and is normalised.
         expect_near(v.ucs_x_axis, {0, 1, 0});
         expect_near(v.ucs_y_axis, {-1, 0, 0});
         expect_near(v.view_direction, {0, 0, 1});
         expect_near(v.ucs_origin, {10, 20, 30});
       }},
      {"mirror_x negates x of the points and the UCS X axis", [](Viewport& v) { v.mirror_x(); },
       [](const Viewport& v) {
         EXPECT_EQ(v.center, (Vector3D{-1, 2, 3}));
         EXPECT_EQ(v.view_target, (Vector3D{-5, 6, 7}));
         // (2, 0, 0) negates and normalises to (-1, 0, 0). The width stays 4 because the mirrored
         // X axis still has length 1.
         EXPECT_EQ(v.ucs_x_axis, (Vector3D{-1, 0, 0}));
         EXPECT_EQ(v.ucs_y_axis, (Vector3D{0, 1, 0}));
         EXPECT_EQ(v.view_direction, (Vector3D{0, 0, 1}));
         EXPECT_EQ(v.width, 4.0);
         EXPECT_EQ(v.snap_angle, 0.25);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Viewport v;
    v.center = {1, 2, 3};
    v.width = 4;
    v.height = 2;
    v.view_target = {5, 6, 7};
    v.ucs_x_axis = {2, 0, 0};
    v.snap_angle = 0.25;
    c.apply(v);
    c.check(v);
  }
}

}  // namespace
}  // namespace quillmar
