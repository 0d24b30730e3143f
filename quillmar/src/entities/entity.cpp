/*
 * Implements the derived geometry slots of Entity. Each slot builds one matrix and hands it to the
 * concrete type's own transform. The mirror slots go through mirror_with, which also runs the
 * type's apply_mirror_fixup.
 */
#include "entities/entity.hpp"

namespace quillmar {

// The axis length does not matter here: the tests expect axis {0, 0, 2} to give the same matrix as
// the unit axis {0, 0, 1}.
void Entity::rotate(const Vector3D& axis, double angle) { transform(Matrix4::rotation_about_axis(axis, angle)); }

void Entity::scale(double factor) { transform(Matrix4::scaling(factor, factor, factor)); }

void Entity::scale_xyz(const Vector3D& factors) { transform(Matrix4::scaling(factors.x, factors.y, factors.z)); }

void Entity::scale_about_point(const Vector3D& factors, const Vector3D& base) {
  // T(base)·S·T(−base): the base point stays where it is.
  const Matrix4 m = Matrix4::translation(base)
                        .multiply(Matrix4::scaling(factors.x, factors.y, factors.z))
                        .multiply(Matrix4::translation(-base));
  transform(m);
}

void Entity::mirror_with(const Matrix4& m) {
  transform(m);
  // The fix-up runs after transform, so it sees geometry that is already mapped. It runs for any
  // matrix, even the identity or one that reflects nothing.
  apply_mirror_fixup();
}

void Entity::mirror_transform(const Matrix4& m) { mirror_with(m); }

void Entity::mirror_x() { mirror_with(Matrix4::scaling(-1.0, 1.0, 1.0)); }

void Entity::mirror_y() { mirror_with(Matrix4::scaling(1.0, -1.0, 1.0)); }

void Entity::mirror_z() { mirror_with(Matrix4::scaling(1.0, 1.0, -1.0)); }

void Entity::mirror_about_line(const Vector3D& first, const Vector3D& second) {
  mirror_with(Matrix4::reflection_in_line(first, second));
}

void Entity::mirror_about_plane(const Vector3D& point, const Vector3D& normal) {
  mirror_with(Matrix4::reflection_in_plane(point, normal));
}

}  // namespace quillmar
