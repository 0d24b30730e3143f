#pragma once
#include <array>

#include "geometry/vector.hpp"

namespace quillmar {

// A 3x3 matrix, row-major: m[row][column]. An OCS basis keeps its axes as columns.
struct Matrix3 {
  std::array<std::array<double, 3>, 3> m{};

  // The matrix with the three vectors as its columns.
  static Matrix3 from_columns(const Vector3D& c0, const Vector3D& c1, const Vector3D& c2);
  // The matrix with the three vectors as its rows.
  static Matrix3 from_rows(const Vector3D& r0, const Vector3D& r1, const Vector3D& r2);

  Vector3D column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
  // The product m · v.
  Vector3D apply(const Vector3D& v) const;

  friend bool operator==(const Matrix3&, const Matrix3&) = default;
};

// A 4x4 matrix, row-major: m[row][column], translation in column 3. Row 3 is (0, 0, 0, 1) in
// every matrix built here, but a caller may pass any row 3 and point mapping honours it.
struct Matrix4 {
  std::array<std::array<double, 4>, 4> m{};

  static Matrix4 identity();
  static Matrix4 translation(const Vector3D& t);
  static Matrix4 scaling(double sx, double sy, double sz);
  // Right-handed rotation about an axis through the origin. The axis is normalised; a zero axis
  // is used as it is, leaving cos(angle) on the diagonal.
  static Matrix4 rotation_about_axis(const Vector3D& axis, double angle);
  // Reflection in the plane through `point` with `normal`; a zero normal gives the identity.
  static Matrix4 reflection_in_plane(const Vector3D& point, const Vector3D& normal);
  // Reflection in the vertical plane (parallel to Z) through the line first -> second. z is never
  // changed; points that coincide or differ only in z give the identity.
  static Matrix4 reflection_in_line(const Vector3D& first, const Vector3D& second);

  // this × right: `right` applies first when the product maps a point.
  Matrix4 multiply(const Matrix4& right) const;
  // Homogeneous point mapping: divided by w, with |w| < 1e-10 taken as 1 so that a degenerate
  // row 3 never divides by zero.
  Vector3D transform_point(const Vector3D& p) const;
  // The 3x3 part applied to d: no translation, no division.
  Vector3D transform_direction(const Vector3D& d) const;
  // transform_direction renormalised; a direction sent to zero stays zero.
  Vector3D transform_normal(const Vector3D& n) const;

  // Determinant of the 3x3 part; negative when the matrix reverses orientation.
  double determinant3() const;
  // Length of the image of the world X axis, the factor by which sizes (radii, heights) scale.
  double x_axis_scale() const;

  friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

}  // namespace quillmar
