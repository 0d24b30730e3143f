/*
 * Unit tests for Vector3D normalisation and the Matrix4 builders and mappings. Each test builds
 * matrices through the static constructors, then checks mapped points, directions, normals,
 * determinants and axis scales against hand-worked values. Degenerate inputs (zero or NaN
 * components, w near zero, zero axes, coincident reflection points) are checked beside the
 * ordinary cases.
 */
#include "geometry/matrix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace quillmar {
namespace {

// Tolerance for results that pass through trigonometry or division; EXPECT_EQ is used where the
// arithmetic is exact.
constexpr double kEps = 1e-12;

// Compares component by component, so a failure names the axis that is off.
void expect_near(const Vector3D& actual, const Vector3D& expected, double eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// A zero vector has length_squared 0 and a NaN component makes it NaN; both fail the sq > 0 test
// and come back unchanged, so y stays exactly 1.
TEST(Vector3D, NormalizedLeavesZeroAndNaNAlone) {
  EXPECT_EQ((Vector3D{0, 0, 0}).normalized(), (Vector3D{0, 0, 0}));
  EXPECT_EQ((Vector3D{0, 0, 5}).normalized(), (Vector3D{0, 0, 1}));
  const Vector3D nan{std::numeric_limits<double>::quiet_NaN(), 1, 0};
  const Vector3D n = nan.normalized();
  EXPECT_TRUE(std::isnan(n.x));
  EXPECT_EQ(n.y, 1.0);
}

TEST(Matrix4, PointMappingHonoursTheHomogeneousRow) {
  struct Case {
    const char* name;
    std::array<double, 4> row3;
    Vector3D expected;
  };
  // Each case maps (2, 4, 6) with w = row3 · (2, 4, 6, 1): w of 0 or 0.99e-10 is below 1e-10 and
  // taken as 1; w = 2 halves the point to (1, 2, 3); row3 (1, 0, 0, 0) takes w from x, also 2.
  const Case cases[] = {
      {"affine", {0, 0, 0, 1}, {2, 4, 6}},
      {"zero w is taken as one", {0, 0, 0, 0}, {2, 4, 6}},
      {"w just under the threshold is taken as one", {0, 0, 0, 0.99e-10}, {2, 4, 6}},
      {"w of two halves", {0, 0, 0, 2}, {1, 2, 3}},
      {"w from the point", {1, 0, 0, 0}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix4 m = Matrix4::identity();
    // Replaces the whole bottom row while the identity's upper 3x3 passes x, y and z through
    // before the division.
    m.m[3] = c.row3;
    expect_near(m.transform_point({2, 4, 6}), c.expected);
  }
  Matrix4 nan_w = Matrix4::identity();
  // A NaN w fails the |w| < 1e-10 test, so the division happens and the NaN reaches the result.
  nan_w.m[3][3] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(nan_w.transform_point({1, 1, 1}).x));
}

TEST(Matrix4, DirectionsIgnoreTranslationAndNormalsStayFinite) {
  const Matrix4 t = Matrix4::translation({5, 6, 7});
  EXPECT_EQ(t.transform_direction({1, 2, 3}), (Vector3D{1, 2, 3}));
  EXPECT_EQ(t.transform_point({1, 2, 3}), (Vector3D{6, 8, 10}));
  // scaling(3, 1, 1) sends (1, 0, 0) to (3, 0, 0); renormalising brings it back to (1, 0, 0).
  EXPECT_EQ(Matrix4::scaling(3, 1, 1).transform_normal({1, 0, 0}), (Vector3D{1, 0, 0}));
  // A direction the matrix flattens to zero comes back zero, not NaN.
  EXPECT_EQ(Matrix4::scaling(1, 1, 0).transform_normal({0, 0, 1}), (Vector3D{0, 0, 0}));
}

TEST(Matrix4, MultiplyAppliesTheRightOperandFirst) {
  // The scaling applies first: (1, 1, 1) becomes (2, 2, 2), then the translation adds 1 to x,
  // giving (3, 2, 2).
  const Matrix4 m = Matrix4::translation({1, 0, 0}).multiply(Matrix4::scaling(2, 2, 2));
  EXPECT_EQ(m.transform_point({1, 1, 1}), (Vector3D{3, 2, 2}));
  EXPECT_EQ(Matrix4::identity().multiply(m), m);
}

TEST(Matrix4, Rotation) {
  // The axis (0, 0, 2) is normalised to +Z first, so a quarter turn takes +X to +Y.
  expect_near(Matrix4::rotation_about_axis({0, 0, 2}, std::numbers::pi / 2).transform_point({1, 0, 0}), {0, 1, 0});
  expect_near(Matrix4::rotation_about_axis({1, 0, 0}, std::numbers::pi / 2).transform_point({0, 1, 0}), {0, 0, 1});
  // A zero axis leaves cos(angle) on the diagonal.
  expect_near(Matrix4::rotation_about_axis({0, 0, 0}, std::numbers::pi).transform_point({1, 2, 3}), {-1, -2, -3});
  // With a zero axis and angle 0, cos(0) = 1 fills the diagonal, so the result equals the identity
  // exactly.
  EXPECT_EQ(Matrix4::rotation_about_axis({0, 0, 0}, 0.0), Matrix4::identity());
}

TEST(Matrix4, Reflections) {
  // The vertical plane through the X axis flips y and keeps x and z.
  const Matrix4 in_x_axis = Matrix4::reflection_in_line({0, 0, 0}, {1, 0, 0});
  expect_near(in_x_axis.transform_point({2, 3, 4}), {2, -3, 4});
  // Points that differ only in z give no direction in the XY plane, hence the identity.
  EXPECT_EQ(Matrix4::reflection_in_line({0, 0, 0}, {0, 0, 5}), Matrix4::identity());
  EXPECT_EQ(Matrix4::reflection_in_line({1, 1, 1}, {1, 1, 1}), Matrix4::identity());
  // A line off the origin: the vertical plane x = 1.
  expect_near(Matrix4::reflection_in_line({1, 0, 0}, {1, 5, 9}).transform_point({3, 2, 7}), {-1, 2, 7});

  // The normal (0, 0, 3) is normalised, so this is the plane z = 2; z = 5 lies 3 above it and maps
  // to 2 - 3 = -1.
  expect_near(Matrix4::reflection_in_plane({0, 0, 2}, {0, 0, 3}).transform_point({1, 1, 5}), {1, 1, -1});
  EXPECT_EQ(Matrix4::reflection_in_plane({4, 5, 6}, {0, 0, 0}), Matrix4::identity());
}

TEST(Matrix4, DeterminantAndAxisScale) {
  // For a scaling the determinant is the product of the factors: -1 and 2 * 3 * 4 = 24.
  EXPECT_EQ(Matrix4::scaling(-1, 1, 1).determinant3(), -1.0);
  EXPECT_EQ(Matrix4::scaling(2, 3, 4).determinant3(), 24.0);
  EXPECT_EQ(Matrix4::scaling(1, 2, 1).x_axis_scale(), 1.0);
  // The scaling applies first and stretches X to length 3; the rotation after it leaves that
  // length unchanged.
  EXPECT_NEAR(Matrix4::rotation_about_axis({0, 0, 1}, 0.7).multiply(Matrix4::scaling(3, 1, 1)).x_axis_scale(), 3.0,
              kEps);
}

}  // namespace
}  // namespace quillmar
