#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "entities/entity.hpp"

namespace quillmar {

// One family of parallel dashed lines of a hatch pattern, in the hatch's OCS.
struct HatchPatternLine {
  // Positive a dash, negative a gap, zero a dot.
  std::vector<double> dashes;
  double angle = 0.0;
  Vector2D base_point;  // on the first line of the family
  Vector2D offset;      // from one line of the family to the next
  friend bool operator==(const HatchPatternLine&, const HatchPatternLine&) = default;
};

struct HatchPattern {
  std::string name = "SOLID";
  std::string description;  // empty in every hatch read from a file
  std::vector<HatchPatternLine> lines;
  friend bool operator==(const HatchPattern&, const HatchPattern&) = default;
};

struct HatchGradientColor {
  double value = 0.0;
  Color color;
  friend bool operator==(const HatchGradientColor&, const HatchGradientColor&) = default;
};

// The five edge kinds of a boundary path. Arc edges share one convention: the sweep is
// end_angle - start_angle; a counter-clockwise arc runs from start_angle over the sweep, a
// clockwise one stores its angles negated and runs from -start_angle to -end_angle. The angles of
// an elliptic arc are parameters of center + major_axis·cos t + minor_ratio·perp(major_axis)·sin t,
// perp(x, y) = (-y, x).
struct HatchLineEdge {
  Vector2D start;
  Vector2D end;
  friend bool operator==(const HatchLineEdge&, const HatchLineEdge&) = default;
};

struct HatchCircularArcEdge {
  Vector2D center;
  double radius = 0.0;
  double start_angle = 0.0;
  double end_angle = 0.0;
  bool counter_clockwise = true;
  friend bool operator==(const HatchCircularArcEdge&, const HatchCircularArcEdge&) = default;
};

struct HatchEllipticArcEdge {
  Vector2D center;
  Vector2D major_axis;  // end of the major axis, relative to the centre
  double minor_ratio = 1.0;
  double start_angle = 0.0;
  double end_angle = 0.0;
  bool counter_clockwise = true;
  friend bool operator==(const HatchEllipticArcEdge&, const HatchEllipticArcEdge&) = default;
};

struct HatchSplineControlPoint {
  double x = 0.0;
  double y = 0.0;
  double weight = 1.0;  // 1.0 unless the spline is rational
  friend bool operator==(const HatchSplineControlPoint&, const HatchSplineControlPoint&) = default;
};

struct HatchSplineEdge {
  std::vector<double> knots;
  std::vector<HatchSplineControlPoint> control_points;
  std::vector<Vector2D> fit_points;  // R2010 and later
  Vector2D start_tangent;            // (0, 0) without fit points
  Vector2D end_tangent;
  std::int32_t degree = 0;
  bool rational = false;
  bool periodic = false;
  friend bool operator==(const HatchSplineEdge&, const HatchSplineEdge&) = default;
};

struct HatchPolylineVertex {
  Vector2D point;
  // tan(included angle / 4) of the arc to the next vertex, positive counter-clockwise.
  double bulge = 0.0;
  friend bool operator==(const HatchPolylineVertex&, const HatchPolylineVertex&) = default;
};

struct HatchPolylineEdge {
  std::vector<HatchPolylineVertex> vertices;
  bool closed = false;
  friend bool operator==(const HatchPolylineEdge&, const HatchPolylineEdge&) = default;
};

using HatchEdge =
    std::variant<HatchLineEdge, HatchCircularArcEdge, HatchEllipticArcEdge, HatchSplineEdge, HatchPolylineEdge>;

// The path flag of a path that holds one polyline edge.
inline constexpr std::uint32_t kHatchPolylinePath = 2;

// One closed loop of the boundary; its edges are meant to join end to end in order.
struct HatchBoundaryPath {
  std::vector<HatchEdge> edges;
  // The objects the path was made from (associative hatches); never 0.
  std::vector<Handle> boundary_handles;
  // 1 external, 2 polyline, 4 derived, 8 text box, 16 outermost, as read.
  std::uint32_t flags = 0;
  friend bool operator==(const HatchBoundaryPath&, const HatchBoundaryPath&) = default;
};

// A filled or patterned area bounded by closed paths, all in the OCS of `normal` at height
// `elevation`. MPOLYGON records give one too, marked by `is_mpolygon`.
struct Hatch : EntityBase<Hatch, EntityKind::Hatch> {
  static constexpr std::string_view type_name = "HATCH";

  HatchPattern pattern;
  std::vector<HatchBoundaryPath> boundary_paths;
  std::vector<Vector2D> seed_points;
  std::vector<HatchGradientColor> gradient_colors;
  std::string gradient_name;
  double gradient_angle = 0.0;
  double gradient_shift = 0.0;
  double gradient_tint = 0.0;
  std::int32_t gradient_reserved = 0;
  bool gradient_enabled = false;
  bool gradient_single_color = false;
  double elevation = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};
  double pattern_angle = 0.0;
  double pattern_scale = 1.0;
  // Present when a path is derived (flag 4); 0.0 otherwise.
  double pixel_size = 0.0;
  // The three values only MPOLYGON records carry.
  Vector2D x_direction{1.0, 0.0};
  Color fill_color = Color::by_layer();
  std::int32_t mpolygon_count = 0;
  bool is_mpolygon = false;
  bool solid_fill = true;
  bool associative = false;
  bool pattern_double = false;
  std::uint8_t pattern_type = 1;  // 0 user-defined, 1 predefined, 2 custom
  std::uint8_t style = 0;         // 0 normal, 1 outermost only, 2 whole area

  // The box of the edges' defining points in the hatch plane: line ends, whole circles, squares
  // as wide as an ellipse's major axis, spline control points and polyline vertices.
  BoundingBox get_bounding_box() const override;
  // Moves the boundary and seed points in the plane and the plane along its normal; the pattern
  // stays where it is.
  void translate(const Vector3D& offset) override;
  // Every value into the new OCS. Arcs and bulges keep describing the image of what they were,
  // mirrors included, so there is no mirror fix-up; a circular arc that M does not keep round
  // becomes an elliptic arc.
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
