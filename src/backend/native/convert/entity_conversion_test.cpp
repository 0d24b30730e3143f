/*
 * Tests convert_entity_by_type on hand-built entities, comparing the outcome string from reason_of
 * ("converted", "skipped: …" or "failed: …") with the expected text. They cover points and lines,
 * including Z dropping, non-finite input, overflow while mapping and degenerate lines. They also
 * check the fixed skip reasons of unbounded, modeller and not-converted kinds. The last test runs
 * convert_dwg_bytes on a fixture to check how a skipped entity is booked with its reason and
 * sample handle.
 */
#include "entity_conversion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "conversion_expect.hpp"
#include "entities/block_insert.hpp"
#include "entities/extended_entity.hpp"
#include "entities/line.hpp"
#include "entities/modeler_geometry.hpp"
#include "entities/ole2frame.hpp"
#include "entities/point.hpp"
#include "entities/ray_xline.hpp"
#include "entities/section_line.hpp"
#include "entities/spline.hpp"
#include "fixtures.hpp"
#include "embed_result.hpp"
#include "style.hpp"

namespace tolvane {
namespace {

using namespace tolvane::testing;

// Z of 3 is dropped with a single warning and no properties. A NaN Y fails before any mapping
// takes place.
TEST(ConvertEntity, PointDropsZWithANote) {
  quillmar::Point p;
  p.location = {1, 2, 3};
  auto c = convert_entity_by_type(p, {}, {});
  auto& converted = std::get<Converted>(c);
  EXPECT_EQ(std::get<PointGeometry>(converted.geometry).position, (Vector2D{1, 2}));
  EXPECT_TRUE(converted.properties.empty());
  EXPECT_EQ(converted.warnings, Strings{kZDroppedWarning});

  p.location = {1, kNaN, 0};
  EXPECT_EQ(reason_of(convert_entity_by_type(p, {}, {})), "failed: non-finite coordinates");
}

// The Z note threshold lies between 1e-9 and 2e-9: an end at Z 2e-9 adds one warning, and one at
// 1e-9 adds none. The vertical line has equal XY ends, so it is skipped with no warning check.
TEST(ConvertEntity, LineCases) {
  struct Case {
    Vector3D a, b;
    std::string outcome;
    bool z_note;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, "converted", false},
      {{0, 0, 0}, {0, 0, 5}, "skipped: degenerate line: identical XY endpoints", false},
      {{0, 0, 0}, {1, 0, 2e-9}, "converted", true},
      {{0, 0, 0}, {1, 0, 1e-9}, "converted", false},
      {{0, 0, kNaN}, {1, 0, 0}, "failed: non-finite coordinates", false},
  };
  for (const auto& c : cases) {
    quillmar::Line line;
    line.start_point = c.a;
    line.end_point = c.b;
    auto result = convert_entity_by_type(line, {}, {});
    // ASSERT leaves the test at the first wrong outcome, so the geometry checks below only run on
    // the expected variant.
    ASSERT_EQ(reason_of(result), c.outcome);
    if (auto* conv = std::get_if<Converted>(&result)) {
      EXPECT_EQ(conv->warnings.size(), c.z_note ? 1u : 0u);
      EXPECT_EQ(std::get<LineStringGeometry>(conv->geometry).positions.size(), 2u);
    }
  }
}

TEST(ConvertEntity, LineCollapsedByAZeroScaleIsDegenerate) {
  quillmar::Line line;
  line.start_point = {0, 0, 0};
  line.end_point = {1, 1, 0};
  InsertContext squashed;
  // The first six entries are zero, so both ends map to the same XY and the line is skipped as
  // degenerate.
  squashed.transform.linear = {0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(reason_of(convert_entity_by_type(line, {}, squashed)),
            "skipped: degenerate line: identical XY endpoints");

  InsertContext overflow;
  // A scale of 1e308 applied to an X of 1e10 overflows to infinity. The stored points are finite,
  // but the mapped ones are not, so the line fails after mapping.
  overflow.transform.linear = {1e308, 0, 0, 0, 1, 0, 0, 0, 1};
  line.end_point = {1e10, 0, 0};
  EXPECT_EQ(reason_of(convert_entity_by_type(line, {}, overflow)), "failed: non-finite coordinates");
}

TEST(ConvertEntity, FixedSkipReasons) {
  quillmar::Ray ray({0, 0, 0}, {1, 0, 0});
  quillmar::XLine xline({0, 0, 0}, {1, 0, 0});
  quillmar::Insert insert("B", {});
  quillmar::EndBlk endblk;
  quillmar::Helix helix;
  // The helix is given fit points, so it has geometry, yet it is still skipped by its kind alone.
  helix.spline.fit_points = {{0, 0, 0}, {1, 1, 0}};
  EXPECT_EQ(reason_of(convert_entity_by_type(ray, {}, {})),
            "skipped: construction line has no finite extent; a RAY or XLINE is unbounded");
  EXPECT_EQ(reason_of(convert_entity_by_type(xline, {}, {})),
            "skipped: construction line has no finite extent; a RAY or XLINE is unbounded");
  EXPECT_EQ(reason_of(convert_entity_by_type(insert, {}, {})), std::string("skipped: ") + kNotConvertedYet);
  EXPECT_EQ(reason_of(convert_entity_by_type(endblk, {}, {})), std::string("skipped: ") + kNotConvertedYet);
  EXPECT_EQ(reason_of(convert_entity_by_type(helix, {}, {})), std::string("skipped: ") + kNotConvertedYet);
  // OLE frames are data, never drawn; the walker books them under their own type names.
  const quillmar::Ole2Frame ole2frame;
  const quillmar::ExtendedEntity oleframe;
  EXPECT_EQ(reason_of(convert_entity_by_type(ole2frame, {}, {})), std::string("skipped: ") + kNotConvertedYet);
  EXPECT_EQ(reason_of(convert_entity_by_type(oleframe, {}, {})), std::string("skipped: ") + kNotConvertedYet);
  // The two frames share the not-converted reason but differ in type name.
  EXPECT_EQ(ole2frame.get_type_name(), "OLE2FRAME");
  EXPECT_EQ(oleframe.get_type_name(), "EXTENDED_ENTITY");
}

// Section lines, view borders and every kind of extended entity are booked as not converted;
// surfaces as modeller geometry.
TEST(ConvertEntity, ClassBasedEntitiesAreSkipped) {
  const std::string not_yet = std::string("skipped: ") + kNotConvertedYet;
  EXPECT_EQ(reason_of(convert_entity_by_type(quillmar::SectionLine{}, {}, {})), not_yet);
  EXPECT_EQ(reason_of(convert_entity_by_type(quillmar::DrawingView{}, {}, {})), not_yet);
  // Each payload is wrapped in an ExtendedEntity, and whatever it carries, every one gets the same
  // not-converted reason.
  quillmar::ExtendedEntityData kinds[] = {
      quillmar::Camera{},        quillmar::SectionObject{},     quillmar::ArcAlignedText{}, quillmar::RText{},
      quillmar::GeoPositionMarker{}, quillmar::CoordinationModel{}, quillmar::PointCloud{},  quillmar::PointCloudEx{},
      quillmar::ProxyEntity{},   quillmar::OleFrame{},          quillmar::LayoutPrintConfig{}, quillmar::ObjectFormat{},
      quillmar::EvalGraphNodeData{quillmar::XyGripEntity{}}, quillmar::ClassEntity{}};
  for (quillmar::ExtendedEntityData& kind : kinds) {
    // kind is moved from, so the array holds moved-from payloads after the loop.
    const quillmar::ExtendedEntity entity({}, std::move(kind));
    EXPECT_EQ(reason_of(convert_entity_by_type(entity, {}, {})), not_yet);
  }
  quillmar::Surface surface;
  // Lofted surface data does not change the outcome: the modeller reason depends on the kind only.
  surface.surface_data.kind = quillmar::LoftedSurfaceData{};
  EXPECT_EQ(reason_of(convert_entity_by_type(surface, {}, {})),
            "skipped: ACIS modeller geometry (SAT/SAB stream) is not evaluated");
}

TEST(ConvertEntity, LayoutPrintConfigurationOfAFixtureIsSkipped) {
  REQUIRE_FIXTURES(root);
  const auto bytes = testing_support::read_file(root / "dwg" / "entities" / "2000" / "PolyLine2D.dwg");
  const auto result = convert_dwg_bytes(bytes, false, std::nullopt);
  ASSERT_TRUE(result.has_value());
  std::size_t extended = 0;
  for (const OutcomeEntry& e : result->skipped) {
    if (e.entity_type != "EXTENDED_ENTITY") continue;
    ++extended;
    // The booked reason is stored without the "skipped: " prefix, and the handle is written in the
    // 0x form.
    EXPECT_EQ(e.reason, kNotConvertedYet);
    EXPECT_EQ(e.sample_handles, (std::vector<std::string>{"0x359"}));
  }
  // Exactly one entry is required, so the loop cannot pass by finding no EXTENDED_ENTITY at all.
  EXPECT_EQ(extended, 1u);
}

}  // namespace
}  // namespace tolvane
