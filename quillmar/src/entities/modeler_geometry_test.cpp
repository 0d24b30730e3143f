// 3DSOLID, REGION, BODY and SURFACE: boxes from the stored wires, and every geometric operation
// moving the points, the silhouettes and the ACIS model together.

#include "entities/modeler_geometry.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "entities/acis/parser.hpp"

namespace quillmar {
namespace {

// A minimal SAT text with a body record and a point record; it is enough for parse_sat to succeed
// and for apply_transform to leave a placement that the tests read back.
constexpr std::string_view kModel =
    "700 0 1 0\n@0  @0  @0 \n1e-06 1e-10\nbody $-1 -1 $-1 $-1 $-1 $-1 #\npoint $-1 -1 $-1 1 2 3 #\n";

Wire wire_of(std::vector<Vector3D> points) {
  Wire w;
  w.points = std::move(points);
  return w;
}

// Reads the model's placement back as 13 values. Going by the checks below, indices 0 to 8 hold
// the 3x3 part and index 9 the x translation. A failed parse fails the test and yields zeros.
std::array<double, 13> placement(const AcisData& acis) {
  const auto document = parse_sat(acis.sat_text);
  EXPECT_TRUE(document.has_value());
  return document ? extract_transform_values(document->records) : std::array<double, 13>{};
}

// The same sample for every kind: point (1, 1, 1), one wire from the origin to (1, 2, 3), and a
// silhouette at (10, 10, 10) whose own wire sits on its target.
template <class T>
T sample() {
  T entity;
  entity.acis.sat_text = std::string(kModel);
  entity.point = {1, 1, 1};
  entity.wires = {wire_of({{0, 0, 0}, {1, 2, 3}})};
  Silhouette s;
  s.target = {10, 10, 10};
  s.direction = {0, 0, 1};
  s.up_direction = {0, 1, 0};
  s.wires = {wire_of({{10, 10, 10}})};
  entity.silhouettes = {s};
  return entity;
}

TEST(ModelerGeometry, NewEntities) {
  const Solid3D solid;
  EXPECT_EQ(solid.get_type_name(), "3DSOLID");
  EXPECT_EQ(Region{}.get_type_name(), "REGION");
  EXPECT_EQ(Body{}.get_type_name(), "BODY");
  EXPECT_EQ(Surface{}.get_type_name(), "SURFACE");
  EXPECT_EQ(solid.point, (Vector3D{}));
  EXPECT_TRUE(solid.wires.empty());
  EXPECT_EQ(solid.acis, AcisData{});
  EXPECT_FALSE(solid.extra_value);
  EXPECT_EQ(solid.get_bounding_box(), BoundingBox{});
  Solid3D moved = solid;
  moved.translate({1, 2, 3});
  EXPECT_EQ(moved.point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(moved.acis, AcisData{});  // an empty model is left untouched
}

TEST(ModelerGeometry, BoxesComeFromTheWires) {
  constexpr double kMax = std::numeric_limits<double>::max();
  const BoundingBox start{{kMax, kMax, kMax}, {-kMax, -kMax, -kMax}};
  // One wire with no points: region and surface keep the start values, while a solid gives the
  // zero box.
  Region region;
  region.wires = {Wire{}};
  EXPECT_EQ(region.get_bounding_box(), start);
  Surface surface;
  surface.wires = {Wire{}};
  EXPECT_EQ(surface.get_bounding_box(), start);
  EXPECT_EQ(Surface{}.get_bounding_box(), BoundingBox{});
  Solid3D solid;
  solid.wires = {Wire{}};
  EXPECT_EQ(solid.get_bounding_box(), BoundingBox{});
  // Silhouettes and the point do not count; NaN coordinates yield.
  Body body = sample<Body>();
  body.wires.push_back(wire_of({{std::numeric_limits<double>::quiet_NaN(), 1, 1}}));
  EXPECT_EQ(body.get_bounding_box(), (BoundingBox{{0, 0, 0}, {1, 2, 3}}));
}

TEST(ModelerGeometry, TranslateMovesPointsAndModel) {
  Solid3D solid = sample<Solid3D>();
  solid.translate({1, 0, 0});
  EXPECT_EQ(solid.point, (Vector3D{2, 1, 1}));
  EXPECT_EQ(solid.wires[0].points[1], (Vector3D{2, 2, 3}));
  EXPECT_EQ(solid.silhouettes[0].target, (Vector3D{11, 10, 10}));
  EXPECT_EQ(solid.silhouettes[0].wires[0].points[0], (Vector3D{11, 10, 10}));
  EXPECT_EQ(solid.silhouettes[0].direction, (Vector3D{0, 0, 1}));
  EXPECT_EQ(solid.wires[0].translation, (Vector3D{}));  // a wire's own placement stays
  EXPECT_EQ(placement(solid.acis)[9], 1.0);
  // A second translate accumulates in the model, taking the x translation from 1 to 2, so the
  // placement is composed each time rather than reset.
  solid.translate({1, 0, 0});
  EXPECT_EQ(placement(solid.acis)[9], 2.0);
}

TEST(ModelerGeometry, ScaleAndMirror) {
  Body body = sample<Body>();
  body.silhouettes[0].direction = {0, 0, 3};
  body.scale(2);
  EXPECT_EQ(body.point, (Vector3D{2, 2, 2}));
  EXPECT_EQ(body.wires[0].points[1], (Vector3D{2, 4, 6}));
  // The direction (0, 0, 3) comes out at unit length, not as (0, 0, 6).
  EXPECT_EQ(body.silhouettes[0].direction, (Vector3D{0, 0, 1}));
  // Scale 2 writes 2 on the diagonal of the model's placement and leaves its translation at zero.
  EXPECT_EQ(placement(body.acis), (std::array<double, 13>{2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1}));

  // The mirror slots add no fix-up: mirror_x is the transform by the reflection.
  Surface mirrored = sample<Surface>();
  Surface transformed = mirrored;
  mirrored.mirror_x();
  transformed.transform(Matrix4::scaling(-1, 1, 1));
  // Compares only the ModelerParts base, so the entity's common data plays no part.
  EXPECT_EQ(static_cast<const ModelerParts&>(mirrored), static_cast<const ModelerParts&>(transformed));
  EXPECT_EQ(mirrored.wires[0].points[1], (Vector3D{-1, 2, 3}));
  EXPECT_EQ(placement(mirrored.acis)[0], -1.0);
}

TEST(ModelerGeometry, CopiesAreDeep) {
  Solid3D solid = sample<Solid3D>();
  // The second model starts as a copy of the first, so both hold kModel.
  solid.acis.second_model.emplace(solid.acis);
  const SharedEntity original = make_shared_entity(solid);
  // The clone must own its second model: translating the copy rewrites the copy's text while the
  // original keeps kModel.
  const SharedEntity copy = original->clone();
  copy->translate({5, 0, 0});
  const Solid3D& before = original->as<Solid3D>();
  EXPECT_EQ(before.point, (Vector3D{1, 1, 1}));
  EXPECT_EQ(before.acis.second_model->sat_text, kModel);
  EXPECT_NE(copy->as<Solid3D>().acis.second_model->sat_text, kModel);
  // modeler_parts points into the entity the shared pointer holds, so both addresses match.
  EXPECT_EQ(modeler_parts(*original), static_cast<const ModelerParts*>(&before));
  EXPECT_EQ(modeler_parts(*make_shared_entity(Surface{})) != nullptr, true);
}

}  // namespace
}  // namespace quillmar
