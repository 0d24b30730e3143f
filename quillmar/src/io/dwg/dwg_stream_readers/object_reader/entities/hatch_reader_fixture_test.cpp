// The hatch of the example drawings (R14 to 2018; the R13 save has none) against the DXF export
// of the same drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "built_drawing.hpp"
#include "dxf_reader.hpp"
#include "entities/hatch.hpp"
#include "fixtures.hpp"

namespace quillmar {
namespace {

using testing_support::DxfDocument;
using testing_support::DxfPair;
using testing_support::DxfRecord;

// The largest difference allowed between a value from the DWG and the same value from the DXF.
constexpr double kTolerance = 1e-9;
// The DXF gives angles in degrees and the entity keeps radians, so the DXF values are multiplied
// by this.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The record's pairs from a given code on, read in order: each read names the code it expects.
class PairCursor {
 public:
  // If no pair has `first_code`, the cursor starts at the end and every read adds a failure.
  PairCursor(const DxfRecord& record, int first_code) : record_(record) {
    while (at_ < record_.pairs.size() && record_.pairs[at_].code != first_code) ++at_;
  }
  // A missing or wrongly typed value becomes NAN, −1 or 0, so the comparison that follows fails
  // instead of crashing.
  double real(int code) { return next(code).real().value_or(NAN); }
  std::int64_t integer(int code) { return next(code).integer().value_or(-1); }
  std::uint64_t hex(int code) { return next(code).hex().value_or(0); }
  Vector2D point(int x_code) {
    const double x = real(x_code);
    return {x, real(x_code + 10)};
  }

 private:
  // Each call takes exactly one pair and checks its code, so the reads below must follow the DXF's
  // pair order.
  const DxfPair& next(int code) {
    // The pair is static so that the returned reference stays valid after the call.
    static const DxfPair missing{-1, ""};
    if (at_ >= record_.pairs.size()) {
      ADD_FAILURE() << "no group " << code;
      return missing;
    }
    const DxfPair& pair = record_.pairs[at_++];
    EXPECT_EQ(pair.code, code);
    return pair;
  }

  const DxfRecord& record_;
  std::size_t at_ = 0;
};

void expect_near(const Vector2D& a, const Vector2D& b) {
  EXPECT_NEAR(a.x, b.x, kTolerance);
  EXPECT_NEAR(a.y, b.y, kTolerance);
}

TEST(HatchReaderFixtureTest, ExampleHatchMatchesTheDxf) {
  REQUIRE_FIXTURES(root);
  // Each of these drawings has a matching .dwg and .dxf file in the same directory.
  for (const char* name : {"example_r14", "example_2000", "example_2004", "example_2007", "example_2010",
                           "example_2013", "example_2018"}) {
    SCOPED_TRACE(name);
    const auto dir = root / "dwg" / "versions";
    const auto built = testing_support::build_drawing(dir / (std::string(name) + ".dwg"));
    const auto dxf = DxfDocument::read_file(dir / (std::string(name) + ".dxf"));
    ASSERT_TRUE(built.has_value());
    ASSERT_TRUE(dxf.has_value());
    const DxfRecord* record = nullptr;
    for (const DxfRecord& r : dxf->entities()) {
      // The entity with handle 0x24F is compared in both files; if several records matched, the
      // last one would be kept.
      if (r.type == "HATCH" && r.handle() == 0x24F) record = &r;
    }
    ASSERT_NE(record, nullptr);
    const Entity* entity = built->document.find_entity(0x24F);
    ASSERT_NE(entity, nullptr);
    const Hatch& h = entity->as<Hatch>();

    EXPECT_EQ(h.pattern.name, *record->text(2));
    EXPECT_EQ(h.pattern.name, "ANGLE");
    EXPECT_EQ(h.solid_fill, record->integer(70) == 1);
    EXPECT_FALSE(h.solid_fill);
    EXPECT_EQ(h.associative, record->integer(71) == 1);
    EXPECT_TRUE(h.associative);
    EXPECT_NEAR(h.elevation, *record->real(30), kTolerance);
    EXPECT_EQ(h.normal, (Vector3D{0, 0, 1}));
    EXPECT_FALSE(h.is_mpolygon);
    EXPECT_FALSE(h.gradient_enabled);
    EXPECT_TRUE(h.gradient_colors.empty());

    // The cursor starts at group 91, the path count, and the reads below follow the DXF order from
    // there.
    PairCursor in(*record, 91);
    ASSERT_EQ(in.integer(91), 1);
    ASSERT_EQ(h.boundary_paths.size(), 1u);
    const HatchBoundaryPath& path = h.boundary_paths[0];
    EXPECT_EQ(path.flags, static_cast<std::uint32_t>(in.integer(92)));
    EXPECT_EQ(path.flags, 1u);
    const std::int64_t edges = in.integer(93);
    EXPECT_EQ(edges, 6);
    ASSERT_EQ(path.edges.size(), static_cast<std::size_t>(edges));
    for (const HatchEdge& edge : path.edges) {
      // Group 72 gives each edge's type; here every edge is expected to be a line.
      EXPECT_EQ(in.integer(72), 1);
      const auto& line = std::get<HatchLineEdge>(edge);
      expect_near(line.start, in.point(10));
      expect_near(line.end, in.point(11));
    }
    // Group 97 is the path's boundary-object count, followed by one 330 handle.
    EXPECT_EQ(in.integer(97), 1);
    EXPECT_EQ(path.boundary_handles, (std::vector<Handle>{in.hex(330)}));
    EXPECT_EQ(path.boundary_handles, (std::vector<Handle>{0x8E}));

    EXPECT_EQ(h.style, in.integer(75));
    EXPECT_EQ(h.pattern_type, in.integer(76));
    EXPECT_EQ(h.pattern_type, 1);
    // The pattern angle is checked in radians after conversion from the DXF's degrees.
    EXPECT_NEAR(h.pattern_angle, in.real(52) * kRadiansPerDegree, kTolerance);
    EXPECT_NEAR(h.pattern_scale, in.real(41), kTolerance);
    EXPECT_EQ(h.pattern_scale, 2.0);
    EXPECT_EQ(h.pattern_double, in.integer(77) == 1);
    const std::int64_t lines = in.integer(78);
    EXPECT_EQ(lines, 2);
    ASSERT_EQ(h.pattern.lines.size(), static_cast<std::size_t>(lines));
    for (const HatchPatternLine& line : h.pattern.lines) {
      EXPECT_NEAR(line.angle, in.real(53) * kRadiansPerDegree, kTolerance);
      expect_near(line.base_point, {in.real(43), in.real(44)});
      expect_near(line.offset, {in.real(45), in.real(46)});
      ASSERT_EQ(line.dashes.size(), static_cast<std::size_t>(in.integer(79)));
      for (const double dash : line.dashes) EXPECT_NEAR(dash, in.real(49), kTolerance);
    }
    // The second pattern line runs at 90 degrees.
    EXPECT_NEAR(h.pattern.lines[1].angle, std::numbers::pi / 2, kTolerance);
    expect_near(h.pattern.lines[0].offset, {0, 13.97});
    EXPECT_EQ(h.pattern.lines[0].dashes, (std::vector<double>{10.16, -3.81}));

    // Group 98 is the seed point count, and its point follows in groups 10 and 20.
    EXPECT_EQ(in.integer(98), 1);
    ASSERT_EQ(h.seed_points.size(), 1u);
    expect_near(h.seed_points[0], in.point(10));
  }
}

}  // namespace
}  // namespace quillmar
