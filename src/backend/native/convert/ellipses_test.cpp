/*
 * Tests ELLIPSE conversion through the type dispatcher. It checks point counts of full and half
 * ellipses, that points lie on the ellipse with the minor axis where normal × major puts it,
 * counter-clockwise polygon rings and the z warning under an insert that lifts z, the 256-segment
 * cap, and the failed or skipped outcome for each kind of unusable input.
 */
#include "ellipses.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "conversion_expect.hpp"
#include "entity_conversion.hpp"
#include "style.hpp"

namespace tolvane {
namespace {

using namespace tolvane::testing;

constexpr double kPi = std::numbers::pi;
const std::string kChordNote = "arc segments tessellated with chord tolerance 0.05 drawing units";

// The sweep defaults to a whole turn; the normal is left at the Ellipse type's default.
quillmar::Ellipse ellipse(Vector3D center, Vector3D major, double ratio, double start = 0, double end = 2 * kPi) {
  quillmar::Ellipse e;
  e.center = center;
  e.major_axis = major;
  e.axis_ratio = ratio;
  e.start_parameter = start;
  e.end_parameter = end;
  return e;
}

// Throws, and so fails the test, unless the result is a Converted LineString.
const std::vector<Vector2D>& line_of(const EntityConversion& c) {
  return std::get<LineStringGeometry>(std::get<Converted>(c).geometry).positions;
}

TEST(Ellipses, FullAndPartialEllipses) {
  // Major radius 10 at tolerance 0.05: the unit circle at 0.005, steps of 2 acos(0.995).
  const EntityConversion full = convert_entity_by_type(ellipse({1, 2, 0}, {10, 0, 0}, 0.5), {}, {});
  const auto& ring = line_of(full);
  ASSERT_EQ(ring.size(), 33u);  // 32 distinct points and the closing repeat
  EXPECT_EQ(ring.front(), ring.back());
  EXPECT_EQ(describe(full), (Strings{"is_closed=true", "approximated=true"}));
  EXPECT_EQ(std::get<Converted>(full).warnings, Strings{kChordNote});

  // Half of the full ellipse's 32 steps gives 16 segments and 17 points. Index 8 sits at parameter
  // pi/2, where y is the minor radius 0.5·10 = 5.
  const EntityConversion half = convert_entity_by_type(ellipse({0, 0, 0}, {10, 0, 0}, 0.5, 0, kPi), {}, {});
  const auto& arc = line_of(half);
  ASSERT_EQ(arc.size(), 17u);
  EXPECT_NEAR(arc.front().x, 10, 1e-12);
  EXPECT_NEAR(arc.back().x, -10, 1e-12);
  EXPECT_NEAR(arc[8].y, 5, 1e-12);
  EXPECT_EQ(describe(half), (Strings{"is_closed=false", "approximated=true"}));
}

TEST(Ellipses, PointsLieOnTheEllipse) {
  // The minor axis is normal x major: a major axis along +Y puts the minor axis along -X.
  const EntityConversion result = convert_entity_by_type(ellipse({5, 5, 0}, {0, 4, 0}, 0.25, 0, kPi / 2), {}, {});
  const auto& points = line_of(result);
  EXPECT_NEAR(points.front().x, 5, 1e-12);
  EXPECT_NEAR(points.front().y, 9, 1e-12);
  EXPECT_NEAR(points.back().x, 4, 1e-12);
  EXPECT_NEAR(points.back().y, 5, 1e-12);
  for (const Vector2D& p : points) {
    // Every point must satisfy ((y-5)/4)² + ((x-5)/1)² = 1, with the major radius along y and the
    // minor radius along x.
    EXPECT_NEAR(std::pow((p.y - 5) / 4, 2) + std::pow((p.x - 5) / 1, 2), 1.0, 1e-12);
  }

  ConvertOptions polygonize;
  polygonize.polygonize_closed = true;
  InsertContext placed;
  // A z offset of 3 gives every mapped point z = 3, which the projection drops, so the z warning
  // comes before the chord note.
  placed.transform.translation = {0, 0, 3};
  const EntityConversion polygon = convert_entity_by_type(ellipse({0, 0, 0}, {0, -10, 0}, 0.5), polygonize, placed);
  const Ring& outer = std::get<PolygonGeometry>(std::get<Converted>(polygon).geometry).rings.at(0);
  double area = 0;
  // This trapezoid sum is negative for counter-clockwise rings; the unit square taken
  // counter-clockwise gives -2.
  for (std::size_t i = 0; i + 1 < outer.size(); ++i) area += (outer[i + 1].x - outer[i].x) * (outer[i + 1].y + outer[i].y);
  EXPECT_LT(area, 0.0);  // counter-clockwise
  EXPECT_EQ(std::get<Converted>(polygon).warnings, (Strings{kZDroppedWarning, kChordNote}));
}

TEST(Ellipses, LargeEllipsesAreCappedAndNoted) {
  // A major radius this large would need more than 256 segments at tolerance 0.05, so the count
  // stops at 256 segments (257 points) and a warning says the tolerance was not met.
  const EntityConversion result = convert_entity_by_type(ellipse({0, 0, 0}, {1271.66, 0, 0}, 0.5), {}, {});
  EXPECT_EQ(line_of(result).size(), 257u);
  EXPECT_EQ(std::get<Converted>(result).warnings,
            (Strings{"arc tessellation capped at 256 segments; chord tolerance not met", kChordNote}));
}

TEST(Ellipses, UnusableEllipses) {
  struct Case {
    const char* name;
    quillmar::Ellipse e;
    Vector3D normal;
    std::string outcome;
  };
  // The NaN normal gets past the cross-product test and fails later as non-finite coordinates. The
  // zero-sweep case differs by 1e-13, which is inside the 1e-12 threshold.
  const Case cases[] = {
      {"NaN centre", ellipse({kNaN, 0, 0}, {1, 0, 0}, 0.5), {0, 0, 1}, "failed: non-finite coordinates"},
      {"NaN end", ellipse({0, 0, 0}, {1, 0, 0}, 0.5, 0, kNaN), {0, 0, 1}, "failed: non-finite coordinates"},
      {"zero major axis", ellipse({0, 0, 0}, {0, 0, 0}, 0.5), {0, 0, 1},
       "skipped: degenerate ellipse: non-positive axis length or ratio"},
      {"zero ratio", ellipse({0, 0, 0}, {1, 0, 0}, 0), {0, 0, 1},
       "skipped: degenerate ellipse: non-positive axis length or ratio"},
      {"zero normal", ellipse({0, 0, 0}, {1, 0, 0}, 0.5), {0, 0, 0},
       "skipped: degenerate ellipse: normal is parallel to the major axis"},
      {"normal along the major axis", ellipse({0, 0, 0}, {1, 0, 0}, 0.5), {2, 0, 0},
       "skipped: degenerate ellipse: normal is parallel to the major axis"},
      {"NaN normal", ellipse({0, 0, 0}, {1, 0, 0}, 0.5), {0, kNaN, 1}, "failed: non-finite coordinates"},
      {"zero sweep", ellipse({0, 0, 0}, {1, 0, 0}, 0.5, 1, 1 + 1e-13), {0, 0, 1},
       "skipped: degenerate ellipse: zero parameter sweep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The normal is set on a copy because the helper takes none.
    quillmar::Ellipse e = c.e;
    e.normal = c.normal;
    EXPECT_EQ(reason_of(convert_entity_by_type(e, {}, {})), c.outcome);
  }
}

}  // namespace
}  // namespace tolvane
