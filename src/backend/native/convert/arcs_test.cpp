/*
 * Unit tests for arc sampling and for the circle and arc branches of entity conversion. The
 * low-level cases call tessellate_arc, arc_sweep and bulge_to_arc directly and check segment
 * counts, sample order and warnings. The branch cases go through convert_entity_by_type and check
 * the finished geometry, properties, warning order and skip or failure reasons. The expected
 * counts show three rules: steps are never wider than 15 degrees, a single segment is used when no
 * step can be computed, and 256 segments is the cap.
 */
#include "arcs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "conversion_expect.hpp"
#include "entity_conversion.hpp"
#include "style.hpp"

namespace tolvane {
namespace {

using namespace tolvane::testing;

constexpr double kPi = std::numbers::pi;
const double kInf = std::numeric_limits<double>::infinity();
const std::string kCapWarning = "arc tessellation capped at 256 segments; chord tolerance not met";

// Counts segments as samples minus one, for an arc about the origin that starts at angle 0; the
// warnings are copied out only when a pointer is given.
std::size_t segments(double r, double sweep, double tolerance, Strings* warnings = nullptr) {
  Strings w;
  const auto samples = tessellate_arc(w, 0, 0, r, 0, sweep, tolerance);
  if (warnings) *warnings = w;
  return samples.size() - 1;
}

TEST(TessellateArc, SegmentCountsFollowTheChordTolerance) {
  struct Case {
    double r, sweep, tolerance;
    std::size_t n;
    bool capped;
  };
  // With r 10 and tolerance 0.05 the step is 2 acos(1 - 0.05 / 10), about 0.2 rad, so a full turn
  // needs about 2 pi / 0.2 ≈ 31.4 segments, rounded up to 32. A tolerance of 0 gives a zero step
  // and hits the cap. A negative or NaN tolerance gives no usable step and falls back to one
  // segment, with no warning.
  const Case cases[] = {
      {10, 2 * kPi, 0.05, 32, false},   // step 2 acos(0.995)
      {10, 2 * kPi, 10, 24, false},     // tolerance at the radius: 15-degree steps
      {10, kPi / 2, 20, 6, false},
      {10, 2 * kPi, kInf, 24, false},
      {10, 2 * kPi, 0, 256, true},      // no tolerance can be met
      {10, 1e-9, 0, 256, true},         // any non-zero sweep
      {10, 2 * kPi, -1, 1, false},      // acos out of range: one segment
      {10, 2 * kPi, kNaN, 1, false},
      {10, 0, 0.05, 1, false},          // n = 0 becomes 1
  };
  for (const auto& c : cases) {
    Strings w;
    // The streamed values name the case that failed, since the loop does not show which row broke.
    EXPECT_EQ(segments(c.r, c.sweep, c.tolerance, &w), c.n) << c.r << " " << c.sweep << " " << c.tolerance;
    EXPECT_EQ(w, c.capped ? Strings{kCapWarning} : Strings{});
  }
}

TEST(TessellateArc, SamplesRunFromStartToEnd) {
  Strings w;
  // Centre (5, 6), radius 2, from 90 degrees clockwise to -90 degrees. The coarse tolerance leaves
  // 15-degree steps, so 180 / 15 = 12 segments and 13 samples; sample 6 sits at angle 0, point (7,
  // 6), and the last sample is at (5, 4).
  const auto s = tessellate_arc(w, 5, 6, 2, kPi / 2, -kPi, 100);  // clockwise half turn, 12 steps
  ASSERT_EQ(s.size(), 13u);
  EXPECT_NEAR(s.front().x, 5, 1e-12);
  EXPECT_NEAR(s.front().y, 8, 1e-12);
  EXPECT_NEAR(s[6].x, 7, 1e-12);  // through angle 0
  EXPECT_NEAR(s.back().y, 4, 1e-12);
}

TEST(ArcSweep, NormalisedCounterClockwise) {
  const double deg = kPi / 180;
  EXPECT_NEAR(arc_sweep(350 * deg, 10 * deg), 20 * deg, 1e-12);
  EXPECT_NEAR(arc_sweep(10 * deg, 350 * deg), 340 * deg, 1e-12);
  // Exact equality: a full turn must come out as 2 pi, not 0, because the range is (0, 2 pi]; a
  // sweep beyond one turn folds back to 2 pi.
  EXPECT_EQ(arc_sweep(0, 2 * kPi), 2 * kPi);
  EXPECT_EQ(arc_sweep(1, 1 + 4 * kPi), 2 * kPi);
}

TEST(BulgeToArc, HalfCirclesAndCoincidentEnds) {
  Strings w;
  // Bulge 1 on the chord (0, 0) to (2, 0) is a half circle; a positive bulge runs
  // counter-clockwise from the first vertex, which takes the arc below the chord.
  auto ccw = bulge_to_arc(w, 0, 0, 2, 0, 1, 0.05);
  ASSERT_FALSE(ccw.empty());
  EXPECT_TRUE(w.empty());
  // bulge 1: half circle of radius 1 about (1, 0) through (1, -1); no vertex repeated
  double lowest = 0;
  for (const auto& p : ccw) {
    EXPECT_NEAR(std::hypot(p.x - 1, p.y), 1.0, 1e-12);
    EXPECT_FALSE(p.x == 0 && p.y == 0);
    EXPECT_FALSE(p.x == 2 && p.y == 0);
    lowest = std::min(lowest, p.y);
  }
  // Only near -1, because the lowest sample need not fall exactly on the arc's bottom.
  EXPECT_NEAR(lowest, -1, 1e-2);
  EXPECT_LT(ccw.front().x, ccw.back().x);  // runs from the first vertex to the second

  auto cw = bulge_to_arc(w, 0, 0, 2, 0, -1, 0.05);
  for (const auto& p : cw) EXPECT_GT(p.y, 0);

  // bulge above 1: the centre lies on the other side of the chord, the arc is the larger one
  auto big = bulge_to_arc(w, 0, 0, 2, 0, 2, 0.05);
  double y_min = 0;
  for (const auto& p : big) y_min = std::min(y_min, p.y);
  EXPECT_LT(y_min, -1.5);

  // Equal endpoints give no arc: nothing is returned, and a warning is appended instead.
  auto none = bulge_to_arc(w, 3, 3, 3, 3, 1, 0.05);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(w, Strings{"arc segment with coincident endpoints collapsed to a point"});
}

quillmar::Circle circle(Vector3D centre, double r, Vector3D normal = {0, 0, 1}) {
  quillmar::Circle c;
  c.center = centre;
  c.radius = r;
  c.normal = normal;
  return c;
}

TEST(CircleBranch, RadiusTenAtTheDefaultTolerance) {
  auto result = convert_entity_by_type(circle({0, 0, 0}, 10), {}, {});
  auto& c = std::get<Converted>(result);
  const auto& line = std::get<LineStringGeometry>(c.geometry).positions;
  ASSERT_EQ(line.size(), 33u);  // 32 segments, closed by the finisher
  EXPECT_EQ(line.front(), line.back());
  // The tolerance note is appended for every converted circle, even when no cap warning arises.
  EXPECT_EQ(c.warnings, Strings{"arc segments tessellated with chord tolerance 0.05 drawing units"});
  ASSERT_EQ(c.properties.size(), 2u);
  EXPECT_EQ(c.properties[0].key, "is_closed");
  EXPECT_EQ(c.properties[0].value, JsonValue(true));
  EXPECT_EQ(c.properties[1].key, "approximated");

  ConvertOptions polygon;
  polygon.polygonize_closed = true;
  auto as_polygon = convert_entity_by_type(circle({0, 0, 0}, 10), polygon, {});
  const auto& rings = std::get<PolygonGeometry>(std::get<Converted>(as_polygon).geometry).rings;
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].size(), 33u);
  double area2 = 0;  // shoelace: positive for counter-clockwise
  for (std::size_t i = 0; i + 1 < rings[0].size(); ++i) {
    area2 += rings[0][i].x * rings[0][i + 1].y - rings[0][i + 1].x * rings[0][i].y;
  }
  EXPECT_GT(area2, 0);
}

TEST(CircleBranch, ZeroToleranceCapsAt256Segments) {
  ConvertOptions options;
  options.curve_tolerance = 0;
  auto result = convert_entity_by_type(circle({0, 0, 0}, 10), options, {});
  auto& c = std::get<Converted>(result);
  EXPECT_EQ(std::get<LineStringGeometry>(c.geometry).positions.size(), 257u);
  // The cap warning comes from sampling, so it comes before the tolerance note that is added when
  // the curve is finished.
  EXPECT_EQ(c.warnings, (Strings{kCapWarning, "arc segments tessellated with chord tolerance 0 drawing units"}));
}

TEST(CircleBranch, NegativeOrNaNToleranceLeavesOnePoint) {
  for (double tolerance : {-1.0, kNaN}) {
    ConvertOptions options;
    options.curve_tolerance = tolerance;
    auto line = convert_entity_by_type(circle({0, 0, 0}, 10), options, {});
    // One segment around a full turn starts and ends at the same point, and the line expected here
    // holds a single position.
    EXPECT_EQ(std::get<LineStringGeometry>(std::get<Converted>(line).geometry).positions.size(), 1u);
    options.polygonize_closed = true;
    // With a single position no polygon ring can be formed, so the entity is skipped.
    EXPECT_EQ(reason_of(convert_entity_by_type(circle({0, 0, 0}, 10), options, {})),
              "skipped: closed polyline has fewer than three distinct vertices; cannot form a polygon ring");
  }
  ConvertOptions nan_tolerance;
  nan_tolerance.curve_tolerance = kNaN;
  auto result = convert_entity_by_type(circle({0, 0, 0}, 10), nan_tolerance, {});
  EXPECT_EQ(std::get<Converted>(result).warnings.back(),
            "arc segments tessellated with chord tolerance NaN drawing units");
}

TEST(CircleBranch, ObjectCoordinatesAndFailures) {
  // A normal of (0, 0, -1) mirrors the object X axis.
  auto flipped = convert_entity_by_type(circle({5, 0, 0}, 1, {0, 0, -1}), {}, {});
  const auto& pts = std::get<LineStringGeometry>(std::get<Converted>(flipped).geometry).positions;
  double cx = 0;
  // Averages the x of all positions except the closing duplicate, which would otherwise count the
  // start twice.
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) cx += pts[i].x;
  EXPECT_NEAR(cx / (pts.size() - 1), -5, 1e-9);

  auto tilted = convert_entity_by_type(circle({0, 0, 0}, 1, {1, 0, 1}), {}, {});
  // A normal off the Z axis lifts the circle out of the drawing plane, so the Z-dropped warning
  // comes first.
  EXPECT_EQ(std::get<Converted>(tilted).warnings.front(), kZDroppedWarning);

  EXPECT_EQ(reason_of(convert_entity_by_type(circle({0, 0, 0}, 0), {}, {})),
            "skipped: degenerate circle: non-positive radius");
  EXPECT_EQ(reason_of(convert_entity_by_type(circle({0, kNaN, 0}, 1), {}, {})), "failed: non-finite coordinates");
  EXPECT_EQ(reason_of(convert_entity_by_type(circle({0, 0, 0}, 1, {0, 0, 0}), {}, {})),
            "failed: zero or non-finite extrusion normal");
}

quillmar::Arc arc(double start, double end, double r = 10) {
  quillmar::Arc a;
  a.radius = r;
  a.start_angle = start;
  a.end_angle = end;
  return a;
}

TEST(ArcBranch, SweepAndDegenerateCases) {
  const double deg = kPi / 180;
  auto full = convert_entity_by_type(arc(0, 2 * kPi), {}, {});
  auto& f = std::get<Converted>(full);
  const auto& pts = std::get<LineStringGeometry>(f.geometry).positions;
  EXPECT_EQ(pts.size(), 33u);  // not closed, but a full turn ends on its start
  EXPECT_NEAR(pts.back().x, pts.front().x, 1e-12);
  EXPECT_EQ(f.properties[0].value, JsonValue(false));

  ConvertOptions coarse;
  coarse.curve_tolerance = 100;
  auto wrap = convert_entity_by_type(arc(350 * deg, 10 * deg), coarse, {});
  EXPECT_EQ(std::get<LineStringGeometry>(std::get<Converted>(wrap).geometry).positions.size(), 3u);  // 20 degrees

  // 5e-13 is within the 1e-12 below which a sweep counts as zero, so the arc is skipped rather
  // than passed to arc_sweep.
  EXPECT_EQ(reason_of(convert_entity_by_type(arc(1.0, 1.0 + 5e-13), {}, {})),
            "skipped: degenerate arc: zero angular sweep");
  EXPECT_EQ(reason_of(convert_entity_by_type(arc(0, 1, -2), {}, {})), "skipped: degenerate arc: non-positive radius");
  EXPECT_EQ(reason_of(convert_entity_by_type(arc(0, kInf), {}, {})), "failed: non-finite coordinates");

  ConvertOptions bad;
  bad.curve_tolerance = -1;
  auto chord = convert_entity_by_type(arc(0, kPi / 2), bad, {});
  // As in the tessellation cases, a negative tolerance leaves one segment, so the quarter arc
  // becomes its chord of two points.
  EXPECT_EQ(std::get<LineStringGeometry>(std::get<Converted>(chord).geometry).positions.size(), 2u);
}

TEST(ArcBranch, InsertScaleNoteComesLast) {
  InsertContext scaled;
  scaled.insert_scale = 2;
  scaled.transform.linear = {2, 0, 0, 0, 2, 0, 0, 0, 2};
  auto result = convert_entity_by_type(arc(0, 1), {}, scaled);
  EXPECT_EQ(std::get<Converted>(result).warnings.back(),
            "placed by an insert with scale 2; the effective chord error scales accordingly");
  // A scale this close to 1 adds no note, so only the tolerance note remains.
  scaled.insert_scale = 1.0000000005;
  auto barely = convert_entity_by_type(arc(0, 1), {}, scaled);
  EXPECT_EQ(std::get<Converted>(barely).warnings.size(), 1u);
}

}  // namespace
}  // namespace tolvane
