/*
 * Checks that an ExtendedEntity reports one type name whatever kind it holds, which kinds give a
 * bounding box, that translate moves only positional fields, and that every matrix operation moves
 * the held data only by the image of the origin.
 */
#include "entities/extended_entity.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace quillmar {
namespace {

ExtendedEntity holding(ExtendedEntityData data) { return ExtendedEntity({}, std::move(data)); }

// Covers only the three kinds the transform test reads; any other kind makes std::get throw
// std::bad_variant_access.
const Vector3D& position_of(const ExtendedEntity& e) {
  if (const auto* t = std::get_if<ArcAlignedText>(&e.data)) return t->center;
  if (const auto* t = std::get_if<RText>(&e.data)) return t->insertion_point;
  return std::get<GeoPositionMarker>(e.data).position;
}

TEST(ExtendedEntity, TypeNameOfEveryKind) {
  EXPECT_EQ(holding(Camera{}).get_type_name(), "EXTENDED_ENTITY");
  EXPECT_EQ(holding(PointCloud{}).get_type_name(), "EXTENDED_ENTITY");
  EXPECT_EQ(holding(ClassEntity{}).get_type_name(), "EXTENDED_ENTITY");
  // The variant keeps the data model's order of kinds.
  EXPECT_EQ(holding(Camera{}).data.index(), 0u);
  // Indices 8 and 9 pin ProxyEntity and OleFrame to their places in ExtendedEntityData, so
  // reordering the variant fails here.
  EXPECT_EQ(holding(ProxyEntity{}).data.index(), 8u);
  EXPECT_EQ(holding(OleFrame{}).data.index(), 9u);
}

TEST(ExtendedEntity, BoxesByKind) {
  SectionObject empty_section;
  empty_section.top_height = 7;
  empty_section.vertical_direction = {0, 0, 5};
  // Heights and a vertical direction alone give no box; only the vertex lists count.
  EXPECT_EQ(holding(empty_section).get_bounding_box(), BoundingBox{});

  SectionObject section;
  section.vertices = {{1, 2, 3}};
  section.back_line_vertices = {{-1, 5, 0}};
  EXPECT_EQ(holding(section).get_bounding_box(), (BoundingBox{{-1, 2, 0}, {1, 5, 3}}));

  RText text;
  text.insertion_point = {1, 2, 3};
  EXPECT_EQ(holding(text).get_bounding_box(), (BoundingBox{{1, 2, 3}, {1, 2, 3}}));

  PointCloudEx cloud;
  cloud.extents_min = {5, 0, std::numeric_limits<double>::quiet_NaN()};
  cloud.extents_max = {1, 2, 3};
  // The corners are ordered per axis, and the NaN z of the minimum drops out, leaving z from 3 to
  // 3.
  EXPECT_EQ(holding(cloud).get_bounding_box(), (BoundingBox{{1, 0, 3}, {5, 2, 3}}));

  CoordinationModel model;
  model.matrix[3] = 10;
  EXPECT_EQ(holding(model).get_bounding_box(), BoundingBox{});
}

TEST(ExtendedEntity, TranslateMovesPositionsOnly) {
  CoordinationModel model;
  model.matrix[3] = 10;
  ExtendedEntity m = holding(model);
  m.translate({1, 1, 1});
  EXPECT_EQ(std::get<CoordinationModel>(m.data).matrix, model.matrix);

  PointCloud cloud;
  ExtendedEntity c = holding(cloud);
  c.translate({1, 2, 3});
  const PointCloud& moved = std::get<PointCloud>(c.data);
  EXPECT_EQ(moved.origin, (Vector3D{1, 2, 3}));
  EXPECT_EQ(moved.extents_max, (Vector3D{1, 2, 3}));
  EXPECT_EQ(moved.ucs_origin, (Vector3D{1, 2, 3}));
  // The origin, the default zero extents_max and ucs_origin all move, but the UCS axes are
  // directions and keep their values.
  EXPECT_EQ(moved.ucs_x_axis, (Vector3D{1, 0, 0}));

  SectionObject section;
  section.vertices = {{0, 0, 0}};
  section.vertical_direction = {0, 0, 1};
  ExtendedEntity s = holding(section);
  s.translate({1, 0, 0});
  EXPECT_EQ(std::get<SectionObject>(s.data).vertices[0], (Vector3D{1, 0, 0}));
  EXPECT_EQ(std::get<SectionObject>(s.data).vertical_direction, (Vector3D{0, 0, 1}));
}

TEST(ExtendedEntity, MatrixSlotsMoveByTheImageOfTheOrigin) {
  RText text;
  text.insertion_point = {1, 2, 3};
  ExtendedEntity e = holding(text);
  Matrix4 m = Matrix4::identity();
  m.m[0][3] = 10;
  m.m[1][3] = 20;
  m.m[2][3] = 30;
  // The origin goes to (10, 20, 30) / w = (5, 10, 15), so the insertion point (1, 2, 3) lands at
  // (6, 12, 18).
  m.m[3][3] = 2;
  e.transform(m);
  EXPECT_EQ(position_of(e), (Vector3D{6, 12, 18}));

  ArcAlignedText arc;
  // A rotation about the Z axis and a uniform scale both keep the origin in place, so the arc
  // centre does not move.
  for (auto op : {+[](ExtendedEntity& x) { x.rotate({0, 0, 1}, std::numbers::pi / 2); },
                  +[](ExtendedEntity& x) { x.scale(2); }}) {
    ExtendedEntity a = holding(arc);
    std::get<ArcAlignedText>(a.data).center = {1, 1, 0};
    op(a);
    EXPECT_EQ(position_of(a), (Vector3D{1, 1, 0}));
  }
  ExtendedEntity a = holding(arc);
  // Scaling by 2 about (1, 1, 1) sends the origin to 1 + 2·(0 − 1) = −1 on each axis, and the
  // centre at the origin follows it.
  a.scale_about_point({2, 2, 2}, {1, 1, 1});
  EXPECT_EQ(position_of(a), (Vector3D{-1, -1, -1}));

  GeoPositionMarker marker;
  marker.mtext.emplace();
  marker.mtext->insertion_point = {4, 4, 4};
  ExtendedEntity g = holding(std::move(marker));
  // Mirroring in the plane z = 5 sends the origin to (0, 0, 10); the marker moves there while its
  // own text stays at (4, 4, 4).
  g.mirror_about_plane({0, 0, 5}, {0, 0, 1});
  EXPECT_EQ(position_of(g), (Vector3D{0, 0, 10}));
  EXPECT_EQ(std::get<GeoPositionMarker>(g.data).mtext->insertion_point, (Vector3D{4, 4, 4}));
}

}  // namespace
}  // namespace quillmar
