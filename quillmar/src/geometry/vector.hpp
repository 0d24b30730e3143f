#pragma once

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
};

}  // namespace quillmar
