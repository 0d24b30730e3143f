/*
 * Bounding boxes and matrix mapping for raster images, wipeouts and underlays. Images and wipeouts
 * both use map_raster to move their placement and parallelogram_box to build their box. An image's
 * edges are u and v times its pixel size, while a wipeout's edges are u and v themselves. An
 * underlay's box is built from its clip points, which are scaled, rotated and then placed at the
 * insertion point.
 */
#include "entities/image.hpp"

#include <cmath>

namespace quillmar {

namespace {

// Only the insertion point picks up the matrix's translation; u and v are mapped as directions, so
// a pure translation leaves them unchanged.
void map_raster(RasterPlacement& r, const Matrix4& m) {
  r.insertion_point = m.transform_point(r.insertion_point);
  r.u_vector = m.transform_direction(r.u_vector);
  r.v_vector = m.transform_direction(r.v_vector);
}

BoundingBox parallelogram_box(const Vector3D& p, const Vector3D& u, const Vector3D& v) {
  return BoundingBox::from_points({p, p + u, p + u + v, p + v});
}

}  // namespace

Image::Image(const Vector3D& insertion, double width, double height) {
  insertion_point = insertion;
  size = {width, height};
  // For 640 by 480 pixels the rectangle runs from (-0.5, -0.5) to (639.5, 479.5), the two opposite
  // corners that clip boundary type 1 expects.
  clip_boundary = {{-0.5, -0.5}, {width - 0.5, height - 0.5}};
}

BoundingBox Image::get_bounding_box() const {
  // A size of 0 makes both edges zero, so the box collapses to the insertion point.
  return parallelogram_box(insertion_point, u_vector * size.x, v_vector * size.y);
}

void Image::apply_matrix(const Matrix4& m) { map_raster(*this, m); }

Wipeout::Wipeout() {
  size = {1.0, 1.0};
  display_flags = 7;
  clipping_enabled = true;
  clip_boundary = {{-0.5, -0.5}, {0.5, 0.5}};
}

BoundingBox Wipeout::get_bounding_box() const { return parallelogram_box(insertion_point, u_vector, v_vector); }

void Wipeout::apply_matrix(const Matrix4& m) { map_raster(*this, m); }

std::string_view Underlay::get_type_name() const {
  switch (kind) {
    case UnderlayKind::Dwf: return "DWFUNDERLAY";
    case UnderlayKind::Dgn: return "DGNUNDERLAY";
    // Pdf breaks out to the shared return after the switch, which also answers for any value
    // outside the three cases.
    case UnderlayKind::Pdf: break;
  }
  return "PDFUNDERLAY";
}

BoundingBox Underlay::get_bounding_box() const {
  if (clip_boundary.empty()) return {insertion_point, insertion_point};
  const double c = std::cos(rotation);
  const double s = std::sin(rotation);
  std::vector<Vector3D> points;
  points.reserve(clip_boundary.size());
  // Trace: (0.5, 1) with scale (2, 3) becomes (1, 3); a quarter turn makes it (-3, 1); insertion
  // (10, 0, 5) then gives (7, 1, 5). The normal takes no part.
  for (const Vector2D& q : clip_boundary) {
    const double x = q.x * scale.x;
    const double y = q.y * scale.y;
    points.push_back({c * x - s * y + insertion_point.x, s * x + c * y + insertion_point.y, insertion_point.z});
  }
  return BoundingBox::from_points(points);
}

void Underlay::apply_matrix(const Matrix4& m) {
  insertion_point = m.transform_point(insertion_point);
  normal = m.transform_normal(normal);
  // Scaling by (2, 3, 4) yields an X factor of 2, which turns a scale of (2, 3, 1) into (4, 6, 2).
  scale = scale * m.x_axis_scale();
}

}  // namespace quillmar
