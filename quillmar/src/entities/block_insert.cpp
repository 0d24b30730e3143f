#include "entities/block_insert.hpp"

#include <cmath>

#include "geometry/ocs.hpp"
#include "util/format.hpp"

namespace quillmar {

double clamp_insert_scale(double factor) { return std::fabs(factor) < 1e-12 ? 1e-12 : factor; }

std::string_view Insert::get_type_name() const {
  return (column_count >= 2 || row_count >= 2 || array_flag) ? "MINSERT" : "INSERT";
}

BoundingBox Insert::get_bounding_box() const { return {insertion_point, insertion_point}; }

void Insert::translate(const Vector3D& offset) {
  const Matrix3 basis = compute_ocs_basis(normal);
  insertion_point = world_to_ocs(basis, ocs_to_world(basis, insertion_point) + offset);
  for (Attrib& attribute : attributes) attribute.translate_in_ocs(offset);
}

namespace {

// The normal mapped by the inverse transpose of the 3x3 part of m (a plane's normal stays normal
// to the mapped plane), or none when the part is singular or the result vanishes.
std::optional<Vector3D> inverse_transpose_normal(const Matrix4& m, const Vector3D& n) {
  const auto& a = m.m;
  const double det = m.determinant3();
  if (!(std::fabs(det) >= 1e-10)) return std::nullopt;
  // Cofactor matrix C: (A⁻¹)ᵀ = C / det.
  const double c[3][3] = {
      {a[1][1] * a[2][2] - a[1][2] * a[2][1], a[1][2] * a[2][0] - a[1][0] * a[2][2],
       a[1][0] * a[2][1] - a[1][1] * a[2][0]},
      {a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0],
       a[0][1] * a[2][0] - a[0][0] * a[2][1]},
      {a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
       a[0][0] * a[1][1] - a[0][1] * a[1][0]},
  };
  const Vector3D t{(c[0][0] * n.x + c[0][1] * n.y + c[0][2] * n.z) / det,
                   (c[1][0] * n.x + c[1][1] * n.y + c[1][2] * n.z) / det,
                   (c[2][0] * n.x + c[2][1] * n.y + c[2][2] * n.z) / det};
  const double len = t.length();
  if (!(len >= 1e-10)) return std::nullopt;
  return Vector3D{t.x / len, t.y / len, t.z / len};
}

}  // namespace

void Insert::apply_matrix(const Matrix4& m) {
  const Matrix3 old_basis = compute_ocs_basis(normal);
  const Vector3D x_axis = old_basis.column(0);
  const Vector3D y_axis = old_basis.column(1);
  const Vector3D n_axis = old_basis.column(2);
  const double cos_r = std::cos(rotation);
  const double sin_r = std::sin(rotation);
  const Vector3D ex = cos_r * x_axis + sin_r * y_axis;
  const Vector3D ey = -sin_r * x_axis + cos_r * y_axis;

  const Vector3D q = m.transform_point(ocs_to_world(old_basis, insertion_point));
  const Vector3D new_normal = inverse_transpose_normal(m, n_axis).value_or(normal);
  const Matrix3 new_basis = compute_ocs_basis(new_normal);
  const Vector3D new_x = new_basis.column(0);
  const Vector3D new_y = new_basis.column(1);
  const Vector3D new_n = new_basis.column(2);

  insertion_point = world_to_ocs(new_basis, q);
  const Vector3D d = m.transform_direction(ex);
  const double new_rotation = std::atan2(new_y.dot(d), new_x.dot(d));
  const double cos_nr = std::cos(new_rotation);
  const double sin_nr = std::sin(new_rotation);
  const Vector3D new_ex = cos_nr * new_x + sin_nr * new_y;
  const Vector3D new_ey = -sin_nr * new_x + cos_nr * new_y;

  // The scale vector taken in the old block frame, mapped as a direction and read back in the
  // new one: a reflection comes out as a negative factor.
  const Vector3D v = m.transform_direction(scale.x * ex + scale.y * ey + scale.z * n_axis);
  scale = {clamp_insert_scale(new_ex.dot(v)), clamp_insert_scale(new_ey.dot(v)), clamp_insert_scale(new_n.dot(v))};
  normal = new_normal;
  rotation = new_rotation;
  for (Attrib& attribute : attributes) attribute.apply_matrix(m);
}

UnknownEntity new_class_entity(std::string class_name) { return UnknownEntity(std::move(class_name)); }

std::string unknown_entity_class_name(std::string_view dxf_name, std::uint16_t type_code) {
  if (!dxf_name.empty()) return std::string(dxf_name);
  return format("DWG_TYPE_{}", static_cast<std::int16_t>(type_code));
}

}  // namespace quillmar
