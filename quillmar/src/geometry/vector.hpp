#pragma once
#include <cmath>

namespace quillmar {

// A 2D point or vector.
struct Vector2D {
  double x = 0.0;
  double y = 0.0;
  friend constexpr bool operator==(const Vector2D&, const Vector2D&) = default;
};

// A 3D point or vector; points and directions use the same type.
struct Vector3D {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  friend constexpr bool operator==(const Vector3D&, const Vector3D&) = default;

  friend constexpr Vector3D operator+(const Vector3D& a, const Vector3D& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector3D operator-(const Vector3D& a, const Vector3D& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector3D operator-(const Vector3D& a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3D operator*(const Vector3D& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3D operator*(double s, const Vector3D& a) { return a * s; }
  constexpr Vector3D& operator+=(const Vector3D& o) { return *this = *this + o; }
  constexpr Vector3D& operator-=(const Vector3D& o) { return *this = *this - o; }

  constexpr double dot(const Vector3D& o) const { return x * o.x + y * o.y + z * o.z; }
  // this × o, component order as the right-hand rule gives it.
  constexpr Vector3D cross(const Vector3D& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  constexpr double length_squared() const { return x * x + y * y + z * z; }
  double length() const { return std::sqrt(length_squared()); }

  // The unit vector of the same direction. A zero vector (or one with a NaN component) comes back
  // unchanged, so degenerate geometry stays finite instead of turning into NaN.
  Vector3D normalized() const {
    const double sq = length_squared();
    if (!(sq > 0.0)) return *this;
    const double len = std::sqrt(sq);
    return {x / len, y / len, z / len};
  }
};

}  // namespace quillmar
