/*
 * Keeps an arc's geometry in the OCS of its normal through moves and general transforms. The
 * bounding box is that of the full circle, and translate converts the world offset into the OCS.
 * transform maps the start point, end point and centre to world and through the matrix. It then
 * rebuilds centre, angles and normal in the OCS of the transformed normal.
 */
#include "entities/arc.hpp"

#include <cmath>

#include "entities/circle.hpp"
#include "geometry/ocs.hpp"

namespace quillmar {

BoundingBox Arc::get_bounding_box() const { return circle_bounding_box(center, radius, normal); }

void Arc::translate(const Vector3D& offset) { center += world_offset_to_ocs(offset, normal); }

void Arc::transform(const Matrix4& m) {
  const Matrix3 basis = compute_ocs_basis(normal);
  // Each point is mapped to world, then through m with its own w.
  const auto mapped = [&](const Vector3D& ocs_point) { return m.transform_point(ocs_to_world(basis, ocs_point)); };
  const auto on_circle = [&](double angle) {
    return mapped({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle), center.z});
  };
  const Vector3D qa = on_circle(start_angle);
  const Vector3D qb = on_circle(end_angle);
  const Vector3D qc = mapped(center);

  const Vector3D new_normal = m.transform_normal(normal);
  const Matrix3 new_basis = compute_ocs_basis(new_normal);
  const Vector3D x_axis = new_basis.column(0);
  const Vector3D y_axis = new_basis.column(1);
  // atan2 gives angles in (-π, π], measured in the new OCS plane about the mapped centre.
  const double theta_a = std::atan2(y_axis.dot(qa - qc), x_axis.dot(qa - qc));
  const double theta_b = std::atan2(y_axis.dot(qb - qc), x_axis.dot(qb - qc));

  if (m.determinant3() < 0.0) {
    start_angle = theta_b;
    end_angle = theta_a;
  } else {
    start_angle = theta_a;
    end_angle = theta_b;
  }
  center = world_to_ocs(new_basis, qc);
  // The radius follows the scale of the matrix's x axis only.
  radius *= m.x_axis_scale();
  normal = new_normal;
}

}  // namespace quillmar
