/*
 * Computes a multileader's box from its content base point and leader vertices. Translate moves
 * the context points, the roots' connection points and the break pairs of roots and lines.
 * apply_matrix maps those same points, also turns the directions as normals and scales the sizes.
 */
#include "entities/multileader.hpp"

#include <cmath>
#include <limits>

namespace quillmar {
namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// A coordinate of the box's starting corner: NaN and values beyond the finite range give way to
// the far end of the range, so that the vertices decide.
double start_min(double v) { return std::isnan(v) || v > kLargest ? kLargest : v; }
// Example: a base x of +infinity starts the minimum at the largest double, so a vertex x of 2
// lowers it to 2, while the maximum keeps +infinity.
double start_max(double v) { return std::isnan(v) || v < -kLargest ? -kLargest : v; }

void move_pairs(std::vector<MLeaderPointPair>& pairs, const Vector3D& offset) {
  for (MLeaderPointPair& p : pairs) {
    p.start += offset;
    p.end += offset;
  }
}

void map_pairs(std::vector<MLeaderPointPair>& pairs, const Matrix4& m) {
  for (MLeaderPointPair& p : pairs) {
    p.start = m.transform_point(p.start);
    p.end = m.transform_point(p.end);
  }
}

}  // namespace

BoundingBox MultiLeader::get_bounding_box() const {
  const Vector3D& base = context.content_base_point;
  // The base point seeds both corners, so with no roots the box is that single point; a new
  // multileader gives the default box.
  BoundingBox box{{start_min(base.x), start_min(base.y), start_min(base.z)},
                  {start_max(base.x), start_max(base.y), start_max(base.z)}};
  for (const MLeaderRoot& root : context.roots) {
    for (const MLeaderLine& line : root.lines) {
      for (const Vector3D& v : line.vertices) box.include(v);
    }
  }
  return box;
}

void MultiLeader::translate(const Vector3D& offset) {
  // The same four context points are listed in apply_matrix, so translate and transform move the
  // same set.
  for (Vector3D* p : {&context.content_base_point, &context.text_location, &context.block_location,
                      &context.base_point}) {
    *p += offset;
  }
  for (MLeaderRoot& root : context.roots) {
    root.connection_point += offset;
    move_pairs(root.break_pairs, offset);
    for (MLeaderLine& line : root.lines) {
      for (Vector3D& v : line.vertices) v += offset;
      move_pairs(line.break_pairs, offset);
    }
  }
}

void MultiLeader::apply_matrix(const Matrix4& m) {
  for (Vector3D* p : {&context.content_base_point, &context.text_location, &context.block_location,
                      &context.base_point}) {
    *p = m.transform_point(*p);
  }
  for (MLeaderRoot& root : context.roots) {
    root.connection_point = m.transform_point(root.connection_point);
    map_pairs(root.break_pairs, m);
    for (MLeaderLine& line : root.lines) {
      for (Vector3D& v : line.vertices) v = m.transform_point(v);
      map_pairs(line.break_pairs, m);
    }
  }
  // transform_normal also renormalises: a translation turns base_vertical (0, 5, 0) into (0, 1,
  // 0).
  for (Vector3D* d : {&context.text_normal, &context.text_direction, &context.base_direction,
                      &context.base_vertical}) {
    *d = m.transform_normal(*d);
  }
  // Sizes follow the length of the mapped x axis only: scale_xyz(2, 3, 4) doubles them, and
  // scale_xyz(1, 1, 4) leaves them unchanged.
  const double s = m.x_axis_scale();
  context.text_height *= s;
  context.arrow_head_size *= s;
  context.landing_gap *= s;
  landing_distance *= s;
  arrow_size *= s;
}

}  // namespace quillmar
