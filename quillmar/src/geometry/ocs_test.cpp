#include "geometry/ocs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillmar {
namespace {

TEST(Ocs, ArbitraryAxisRule) {
  struct Case {
    const char* name;
    Vector3D normal, x, y, n;
  };
  const Case cases[] = {
      {"+Z", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"-Z", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {"+X", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"normalised first", {0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"zero normal gives the zero matrix", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix3 b = compute_ocs_basis(c.normal);
    EXPECT_EQ(b.column(0), c.x);
    EXPECT_EQ(b.column(1), c.y);
    EXPECT_EQ(b.column(2), c.n);
  }
}

TEST(Ocs, ThresholdIsStrictlyLessThanOneSixtyFourth) {
  // Normalised x exactly 1/64: the world Z axis is the reference, so X = Z × N lies in the XY plane.
  const double x = 1.0 / 64.0;
  const Vector3D n{x, 0, std::sqrt(1.0 - x * x)};
  ASSERT_EQ(n.normalized().x, x);
  EXPECT_EQ(compute_ocs_basis(n).column(0), (Vector3D{0, 1, 0}));
  // Just inside the threshold the world Y axis is the reference: X has no Y component.
  const double inside = std::nextafter(x, 0.0);
  const Matrix3 b = compute_ocs_basis({inside, 0, std::sqrt(1.0 - inside * inside)});
  EXPECT_EQ(b.column(0).y, 0.0);
  EXPECT_GT(b.column(0).x, 0.99);
}

TEST(Ocs, ConversionsAndFrames) {
  const Matrix3 b = compute_ocs_basis({0, 0, -1});
  EXPECT_EQ(ocs_to_world(b, {1, 2, 3}), (Vector3D{-1, 2, -3}));
  EXPECT_EQ(world_to_ocs(b, {-1, 2, -3}), (Vector3D{1, 2, 3}));

  const OcsFrames f = ocs_frames_for_transform({0, 0, 1}, {1, 0, 0});
  EXPECT_EQ(f.to_world.apply({1, 2, 3}), (Vector3D{1, 2, 3}));
  const Matrix3 nb = compute_ocs_basis({1, 0, 0});
  EXPECT_EQ(f.to_new_ocs.apply({4, 5, 6}), world_to_ocs(nb, {4, 5, 6}));
}

TEST(BoundingBox, FromPoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(BoundingBox::from_points({}), BoundingBox{});
  EXPECT_EQ(BoundingBox::from_points({{1, 2, 3}}), (BoundingBox{{1, 2, 3}, {1, 2, 3}}));
  EXPECT_EQ(BoundingBox::from_points({{nan, 0, 0}, {5, 1, 1}}), (BoundingBox{{5, 0, 0}, {5, 1, 1}}));
  EXPECT_EQ(BoundingBox::from_points({{5, 1, 1}, {nan, -1, 0}}), (BoundingBox{{5, -1, 0}, {5, 1, 1}}));
  const BoundingBox all_nan = BoundingBox::from_points({{nan, 0, 0}, {nan, 1, 1}});
  EXPECT_TRUE(std::isnan(all_nan.min.x));
  EXPECT_TRUE(std::isnan(all_nan.max.x));
}

TEST(BoundingBox, OcsBoxToWorld) {
  const BoundingBox inverted{{3, 4, 0}, {1, 2, 0}};
  EXPECT_EQ(ocs_box_to_world_box(inverted, {0, 0, 1}), inverted);
  EXPECT_EQ(ocs_box_to_world_box({{1, 2, 0}, {3, 4, 0}}, {0, 0, -1}), (BoundingBox{{-3, 2, 0}, {-1, 4, 0}}));
  // Any other normal folds the corners, so an inverted box comes out ordered.
  EXPECT_EQ(ocs_box_to_world_box(inverted, {0, 0, 2}), (BoundingBox{{1, 2, 0}, {3, 4, 0}}));
  // A coordinate that is NaN at every corner stays at the infinities; NaN corners yield to the others.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ocs_box_to_world_box({{nan, 0, 0}, {nan, 1, 0}}, {0, 0, -1}),
            (BoundingBox{{inf, inf, inf}, {-inf, -inf, -inf}}));
  EXPECT_EQ(ocs_box_to_world_box({{nan, 0, 0}, {2, 1, 0}}, {0, 0, -1}), (BoundingBox{{-2, 0, 0}, {-2, 1, 0}}));
}

}  // namespace
}  // namespace quillmar
