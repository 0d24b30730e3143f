/*
 * Builds 3×3 and 4×4 matrices, stored as m[row][column], that act on column vectors. Translation
 * sits in column 3, products compose right to left, and points, directions and normals are each
 * mapped by their own method.
 */
#include "geometry/matrix.hpp"

#include <cmath>

namespace quillmar {

Matrix3 Matrix3::from_columns(const Vector3D& c0, const Vector3D& c1, const Vector3D& c2) {
  Matrix3 r;
  r.m = {{{c0.x, c1.x, c2.x}, {c0.y, c1.y, c2.y}, {c0.z, c1.z, c2.z}}};
  return r;
}

Matrix3 Matrix3::from_rows(const Vector3D& r0, const Vector3D& r1, const Vector3D& r2) {
  Matrix3 r;
  r.m = {{{r0.x, r0.y, r0.z}, {r1.x, r1.y, r1.z}, {r2.x, r2.y, r2.z}}};
  return r;
}

Vector3D Matrix3::apply(const Vector3D& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4 Matrix4::identity() { return scaling(1.0, 1.0, 1.0); }

Matrix4 Matrix4::translation(const Vector3D& t) {
  Matrix4 r = identity();
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Matrix4 Matrix4::scaling(double sx, double sy, double sz) {
  Matrix4 r;
  r.m[0][0] = sx;
  r.m[1][1] = sy;
  r.m[2][2] = sz;
  r.m[3][3] = 1.0;
  return r;
}

// The axis is unit and turns follow the right-hand rule: a quarter turn about +Z sends (1, 0, 0)
// to (0, 1, 0).
Matrix4 Matrix4::rotation_about_axis(const Vector3D& axis, double angle) {
  const Vector3D u = axis.normalized();
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double t = 1.0 - c;
  Matrix4 r;
  r.m[0] = {t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y, 0.0};
  r.m[1] = {t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x, 0.0};
  r.m[2] = {t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c, 0.0};
  r.m[3] = {0.0, 0.0, 0.0, 1.0};
  return r;
}

namespace {

// I - 2·n·nᵀ with column 3 = 2·d·n: the reflection in the plane {p : n·p = d} for a unit n.
Matrix4 householder(const Vector3D& n, double d) {
  const double v[3] = {n.x, n.y, n.z};
  Matrix4 r = Matrix4::identity();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.m[i][j] -= 2.0 * v[i] * v[j];
    r.m[i][3] = 2.0 * d * v[i];
  }
  return r;
}

}  // namespace

Matrix4 Matrix4::reflection_in_plane(const Vector3D& point, const Vector3D& normal) {
  const Vector3D n = normal.normalized();
  // d = n·point puts the plane through the point. For normal (0, 0, 2) and point (0, 0, 1), n is
  // (0, 0, 1), d is 1, and z maps to 2 - z.
  return householder(n, n.dot(point));
}

Matrix4 Matrix4::reflection_in_line(const Vector3D& first, const Vector3D& second) {
  const Vector3D e = (second - first).normalized();
  // The mirror plane holds the line and the Z direction, so a line along world X through the
  // origin gives n = (0, 1, 0) and flips y. A line parallel to Z leaves n zero, and the result is
  // the identity.
  Vector3D n{-e.y, e.x, 0.0};
  const double planar_sq = e.x * e.x + e.y * e.y;
  if (planar_sq > 0.0) {
    const double len = std::sqrt(planar_sq);
    n = {n.x / len, n.y / len, 0.0};
  }
  return householder(n, n.dot(first));
}

// Returns this × right, so right acts first on a point: translation.multiply(rotation) rotates and
// then translates.
Matrix4 Matrix4::multiply(const Matrix4& right) const {
  Matrix4 c;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += m[i][k] * right.m[k][j];
      c.m[i][j] = sum;
    }
  }
  return c;
}

Vector3D Matrix4::transform_point(const Vector3D& p) const {
  double w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // A w near zero is treated as 1 so the division cannot blow up; a matrix whose row 3 is (0, 0,
  // 0, 1) gives w = 1.
  if (std::fabs(w) < 1e-10) w = 1.0;  // NaN fails the test and stays NaN
  return {(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3]) / w,
          (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]) / w,
          (m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]) / w};
}

// Uses only the 3×3 part, so a translation leaves a direction unchanged.
Vector3D Matrix4::transform_direction(const Vector3D& d) const {
  return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
          m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
}

Vector3D Matrix4::transform_normal(const Vector3D& n) const { return transform_direction(n).normalized(); }

double Matrix4::determinant3() const {
  // Cofactor expansion along row 0 of the 3×3 part. It is negative when the linear part reverses
  // orientation; scaling(-1, 1, 1) gives -1.
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The length of column 0, the image of the world X axis: 3 for scaling(3, 1, 1), and 1 for any
// rotation and for scaling(-1, 1, 1).
double Matrix4::x_axis_scale() const { return std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0]); }

}  // namespace quillmar
