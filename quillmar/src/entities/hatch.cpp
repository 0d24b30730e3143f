#include "entities/hatch.hpp"

#include <cmath>
#include <numbers>

#include "geometry/ocs.hpp"

namespace quillmar {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kQuarterTurn = std::numbers::pi / 2.0;

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Clang 16 deduces no aggregate template arguments by itself.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// a reduced into [0, 2π) (C fmod, then 2π added to a negative remainder).
double reduce_angle(double a) {
  const double r = std::fmod(a, kTwoPi);
  return r < 0.0 ? r + kTwoPi : r;
}

// The start of an arc whose axes swapped: the parameter turns a quarter back along the curve's
// own direction, so that the new major axis (the old minor one) starts where the old curve did.
double quarter_turned(double start, bool counter_clockwise) {
  return reduce_angle(counter_clockwise ? start - kQuarterTurn : start + kQuarterTurn);
}

double length(const Vector2D& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Vector2D perp(const Vector2D& v) { return {-v.y, v.x}; }
Vector2D scaled(const Vector2D& v, double s) { return {v.x * s, v.y * s}; }

// The plane of the hatch before and after M, and what M does to it.
class PlaneMap {
 public:
  PlaneMap(const Matrix4& m, const Vector3D& normal, double elevation)
      : m_(m), new_normal_(m.transform_normal(normal)), elevation_(elevation) {
    const Matrix3 old_basis = compute_ocs_basis(normal);
    const Matrix3 new_basis = compute_ocs_basis(new_normal_);
    x_ = old_basis.column(0);
    y_ = old_basis.column(1);
    n_ = old_basis.column(2);
    new_x_ = new_basis.column(0);
    new_y_ = new_basis.column(1);
    new_n_ = new_basis.column(2);
    mx_ = m.transform_direction(x_);
    my_ = m.transform_direction(y_);
    s_ = mx_.length();
    t_ = my_.length();
    conformal_ = std::fabs(s_ - t_) < 1e-10 && std::fabs(mx_.dot(my_)) < 1e-10;
    const Vector2D ix = in_new_plane(mx_);
    const Vector2D iy = in_new_plane(my_);
    mirrored_ = ix.x * iy.y - ix.y * iy.x < 0.0;
  }

  Vector2D point(const Vector2D& p) const {
    return in_new_plane(m_.transform_point(x_ * p.x + y_ * p.y + n_ * elevation_));
  }
  Vector2D direction(const Vector2D& d) const { return in_new_plane(m_.transform_direction(x_ * d.x + y_ * d.y)); }
  // In (-π, π].
  double angle(double a) const {
    const Vector2D e = direction({std::cos(a), std::sin(a)});
    return std::atan2(e.y, e.x);
  }
  // The images of the old OCS axes, in the new OCS.
  Vector2D image_of_x() const { return in_new_plane(mx_); }
  Vector2D image_of_y() const { return in_new_plane(my_); }

  double new_elevation() const { return new_n_.dot(m_.transform_point(n_ * elevation_)); }
  const Vector3D& new_normal() const { return new_normal_; }
  double s() const { return s_; }
  double t() const { return t_; }
  bool conformal() const { return conformal_; }
  bool mirrored() const { return mirrored_; }

 private:
  Vector2D in_new_plane(const Vector3D& v) const { return {new_x_.dot(v), new_y_.dot(v)}; }

  const Matrix4& m_;
  Vector3D new_normal_;
  double elevation_;
  Vector3D x_, y_, n_, new_x_, new_y_, new_n_, mx_, my_;
  double s_ = 0.0, t_ = 0.0;
  bool conformal_ = false;
  bool mirrored_ = false;
};

// The parameters of an arc whose image is an ellipse. Without a swap they stay: under a mirror
// the image runs the other way round, which the negated flag and the stored (negated) angles of
// the new sense describe with the same numbers. With a swap the parameter turns a quarter in the
// sense `turn_sense` gives (see the callers).
void set_parameters(HatchEllipticArcEdge& e, double start, double sweep, bool swapped, bool turn_sense) {
  if (swapped) start = quarter_turned(start, turn_sense);
  e.start_angle = start;
  e.end_angle = start + sweep;
}

HatchEdge map_circular_arc(const PlaneMap& map, const HatchCircularArcEdge& arc) {
  const double sweep = arc.end_angle - arc.start_angle;
  if (map.conformal()) {
    HatchCircularArcEdge out = arc;
    out.center = map.point(arc.center);
    out.radius = arc.radius * map.s();
    double a = map.angle(arc.counter_clockwise ? arc.start_angle : -arc.start_angle);
    if (a < 0.0) a += kTwoPi;
    out.counter_clockwise = arc.counter_clockwise != map.mirrored();
    const double b = reduce_angle(out.counter_clockwise ? a : -a);
    out.start_angle = b;
    out.end_angle = b + sweep;
    return out;
  }
  // The images of the axes are taken as perpendicular, also under a shear.
  HatchEllipticArcEdge out;
  out.center = map.point(arc.center);
  out.counter_clockwise = arc.counter_clockwise != map.mirrored();
  bool swapped = false;
  if (map.s() <= 1e-12) {
    // The image of X collapsed: the arc's image is a segment along the image of Y (a point when
    // that collapsed too). t / s would be infinite and the axis 0 · inf.
    const bool point = map.t() <= 1e-12;
    out.major_axis = point ? Vector2D{} : scaled(map.image_of_y(), arc.radius);
    out.minor_ratio = point ? 1.0 : 0.0;
    swapped = true;
  } else {
    Vector2D major = scaled(map.image_of_x(), arc.radius);
    double ratio = map.t() / map.s();
    if (ratio > 1.0) {
      const double len = length(major);
      major = perp(major);
      if (len * len > 0.0) major = scaled(major, 1.0 / len);
      major = scaled(major, ratio * len);
      ratio = 1.0 / ratio;
      swapped = true;
    }
    out.major_axis = major;
    out.minor_ratio = ratio;
  }
  // The new major axis is the counter-clockwise perpendicular of the image of X; under a mirror
  // that is the image of -Y, so the turn follows the new sense (the old one without a mirror).
  set_parameters(out, reduce_angle(arc.start_angle), sweep, swapped, out.counter_clockwise);
  return out;
}

HatchEdge map_elliptic_arc(const PlaneMap& map, const HatchEllipticArcEdge& arc) {
  HatchEllipticArcEdge out = arc;
  out.center = map.point(arc.center);
  out.counter_clockwise = arc.counter_clockwise != map.mirrored();
  const double major_length = length(arc.major_axis);
  Vector2D u = perp(arc.major_axis);
  if (major_length * major_length > 0.0) u = scaled(u, 1.0 / major_length);
  const Vector2D a_image = map.direction(arc.major_axis);
  const Vector2D b_image = map.direction(scaled(u, arc.minor_ratio * major_length));
  const double a = length(a_image);
  const double b = length(b_image);
  out.major_axis = a_image;
  out.minor_ratio = a > 1e-12 ? b / a : 1.0;
  const bool swapped = b > a + 1e-12;
  if (swapped) {
    out.major_axis = b_image;
    out.minor_ratio = a / b;
  }
  // The new major axis is the image of the minor one, mirror or not: the turn follows the old sense.
  set_parameters(out, arc.start_angle, arc.end_angle - arc.start_angle, swapped, arc.counter_clockwise);
  return out;
}

}  // namespace

BoundingBox Hatch::get_bounding_box() const {
  std::vector<Vector3D> points;
  const auto add = [&](double x, double y) { points.push_back({x, y, elevation}); };
  for (const HatchBoundaryPath& path : boundary_paths) {
    for (const HatchEdge& edge : path.edges) {
      std::visit(Overloaded{
                     [&](const HatchLineEdge& e) {
                       add(e.start.x, e.start.y);
                       add(e.end.x, e.end.y);
                     },
                     [&](const HatchCircularArcEdge& e) {
                       add(e.center.x - e.radius, e.center.y - e.radius);
                       add(e.center.x + e.radius, e.center.y + e.radius);
                     },
                     [&](const HatchEllipticArcEdge& e) {
                       const double l = length(e.major_axis);
                       add(e.center.x - l, e.center.y - l);
                       add(e.center.x + l, e.center.y + l);
                     },
                     [&](const HatchSplineEdge& e) {
                       for (const HatchSplineControlPoint& p : e.control_points) add(p.x, p.y);
                     },
                     [&](const HatchPolylineEdge& e) {
                       for (const HatchPolylineVertex& v : e.vertices) add(v.point.x, v.point.y);
                     },
                 },
                 edge);
    }
  }
  if (points.empty()) return {};
  return ocs_box_to_world_box(BoundingBox::from_points(points), normal);
}

void Hatch::translate(const Vector3D& offset) {
  const Vector3D o = world_offset_to_ocs(offset, normal);
  const auto move = [&](Vector2D& p) {
    p.x += o.x;
    p.y += o.y;
  };
  for (HatchBoundaryPath& path : boundary_paths) {
    for (HatchEdge& edge : path.edges) {
      std::visit(Overloaded{
                     [&](HatchLineEdge& e) {
                       move(e.start);
                       move(e.end);
                     },
                     [&](HatchCircularArcEdge& e) { move(e.center); },
                     [&](HatchEllipticArcEdge& e) { move(e.center); },
                     [&](HatchSplineEdge& e) {
                       for (HatchSplineControlPoint& p : e.control_points) {
                         p.x += o.x;
                         p.y += o.y;
                       }
                       for (Vector2D& p : e.fit_points) move(p);
                     },
                     [&](HatchPolylineEdge& e) {
                       for (HatchPolylineVertex& v : e.vertices) move(v.point);
                     },
                 },
                 edge);
    }
  }
  for (Vector2D& p : seed_points) move(p);
  elevation += o.z;
}

void Hatch::transform(const Matrix4& m) {
  const PlaneMap map(m, normal, elevation);
  for (HatchBoundaryPath& path : boundary_paths) {
    for (HatchEdge& edge : path.edges) {
      // An arc is replaced whole: a circular one may come back elliptic.
      if (const auto* arc = std::get_if<HatchCircularArcEdge>(&edge)) {
        edge = map_circular_arc(map, *arc);
        continue;
      }
      if (const auto* arc = std::get_if<HatchEllipticArcEdge>(&edge)) {
        edge = map_elliptic_arc(map, *arc);
        continue;
      }
      std::visit(Overloaded{
                     [&](HatchLineEdge& e) {
                       e.start = map.point(e.start);
                       e.end = map.point(e.end);
                     },
                     [](HatchCircularArcEdge&) {},
                     [](HatchEllipticArcEdge&) {},
                     [&](HatchSplineEdge& e) {
                       for (HatchSplineControlPoint& p : e.control_points) {
                         const Vector2D q = map.point({p.x, p.y});
                         p.x = q.x;
                         p.y = q.y;
                       }
                       for (Vector2D& p : e.fit_points) p = map.point(p);
                       e.start_tangent = map.direction(e.start_tangent);
                       e.end_tangent = map.direction(e.end_tangent);
                     },
                     [&](HatchPolylineEdge& e) {
                       for (HatchPolylineVertex& v : e.vertices) {
                         v.point = map.point(v.point);
                         if (map.mirrored()) v.bulge = -v.bulge;
                       }
                     },
                 },
                 edge);
    }
  }
  for (Vector2D& p : seed_points) p = map.point(p);

  pattern_angle = map.angle(pattern_angle);
  pattern_scale *= map.s();
  for (HatchPatternLine& line : pattern.lines) {
    line.angle = map.angle(line.angle);
    line.base_point = map.point(line.base_point);
    line.offset = map.direction(line.offset);
    for (double& dash : line.dashes) dash *= map.s();
  }
  if (gradient_enabled) gradient_angle = map.angle(gradient_angle);

  elevation = map.new_elevation();
  normal = map.new_normal();
}

}  // namespace quillmar
