/*
 * Tests the OLE frame entities. It checks an Ole2Frame's defaults and the box its default corners
 * give. It checks that a matrix, a mirror or a translation changes only the two corners. It checks
 * that translating a clone leaves the compound file, the header and the original entity as they
 * were. It also checks that an extended entity of the OleFrame kind has the default box and is
 * unchanged by every geometric operation.
 */
#include "entities/ole2frame.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "compound_file_builder.hpp"
#include "entities/extended_entity.hpp"
#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

Ole2Frame frame_at(const Vector3D& upper_left, const Vector3D& lower_right) {
  Ole2Frame frame;
  frame.upper_left_corner = upper_left;
  frame.lower_right_corner = lower_right;
  return frame;
}

TEST(Ole2Frame, DefaultsAndBox) {
  const Ole2Frame frame;
  EXPECT_EQ(frame.get_type_name(), "OLE2FRAME");
  EXPECT_EQ(frame.kind(), EntityKind::Ole2Frame);
  EXPECT_EQ(frame.ole_type, 2);
  EXPECT_EQ(frame.ole_version, 2);
  EXPECT_EQ(frame.mode, 0);
  EXPECT_FALSE(frame.mode_is_one);
  EXPECT_EQ(frame.trailing_byte, 0);
  EXPECT_EQ(frame.compound_file, CompoundFile{});
  EXPECT_TRUE(std::holds_alternative<std::monostate>(frame.header.kind));
  // The default corners are (1,1,0) and (0,0,0), and they give the box from (0,0,0) to (1,1,0)
  // even though the upper-left corner holds the larger values.
  EXPECT_EQ(frame.get_bounding_box(), (BoundingBox{{0, 0, 0}, {1, 1, 0}}));
}

TEST(Ole2Frame, Geometry) {
  // Each corner is divided by its own w.
  Ole2Frame projected = frame_at({1, 2, 3}, {4, 5, 6});
  Matrix4 m = Matrix4::identity();
  // The fourth row (0.5, 0, 0, 1) makes w = 0.5x + 1, so w is 1.5 for the corner at x = 1 and 3
  // for the corner at x = 4.
  m.m[3] = {0.5, 0, 0, 1};
  projected.transform(m);
  expect_near(projected.upper_left_corner, {1 / 1.5, 2 / 1.5, 3 / 1.5});
  expect_near(projected.lower_right_corner, {4 / 3.0, 5 / 3.0, 6 / 3.0});

  Ole2Frame turned = frame_at({1, 2, 3}, {4, 5, 6});
  // The rotation runs first and maps (x, y, z) to (-y, x, z), then the translation adds (10, 20,
  // 30), so (1,2,3) becomes (-2,1,3) and then (8,21,33).
  turned.transform(Matrix4::translation({10, 20, 30}).multiply(Matrix4::rotation_about_axis({0, 0, 1}, std::numbers::pi / 2)));
  expect_near(turned.upper_left_corner, {8, 21, 33});
  expect_near(turned.lower_right_corner, {5, 24, 36});

  // Mirroring maps the corners and nothing else.
  Ole2Frame mirrored = frame_at({1, 2, 3}, {4, 5, 6});
  mirrored.mirror_x();
  EXPECT_EQ(mirrored.upper_left_corner, (Vector3D{-1, 2, 3}));
  EXPECT_EQ(mirrored.lower_right_corner, (Vector3D{-4, 5, 6}));
}

TEST(Ole2Frame, TranslateMovesOnlyTheCorners) {
  testing_support::CompoundFileBuilder builder;
  builder.add_stream(testing_support::kRootEntry, "Contents", {1, 2, 3});
  Ole2Frame frame = frame_at({1, 2, 3}, {4, 5, 6});
  frame.compound_file = parse_compound_file(builder.build().bytes);
  // A parsed header with the word -2 and two rest bytes, so the later equality check compares a
  // non-empty header instead of the default monostate.
  frame.header.kind = OleFrameHeader::Parsed{-2, split_into_indexed_chunks(std::vector<std::uint8_t>{9, 9})};
  const SharedEntity shared = make_shared_entity(frame);
  SharedEntity copy = shared->clone();
  // Only the clone is moved; the last check shows the entity behind `shared` still has its first
  // corner at (1,2,3).
  make_entity_mut(copy).translate({1, 1, 1});
  const auto& moved = copy->as<Ole2Frame>();
  EXPECT_EQ(moved.upper_left_corner, (Vector3D{2, 3, 4}));
  EXPECT_EQ(moved.lower_right_corner, (Vector3D{5, 6, 7}));
  EXPECT_EQ(moved.compound_file, frame.compound_file);
  EXPECT_EQ(moved.header, frame.header);
  EXPECT_EQ(shared->as<Ole2Frame>().upper_left_corner, (Vector3D{1, 2, 3}));
}

TEST(ExtendedEntity, OleFrameKind) {
  EntityCommon common;
  common.handle = 0x77;
  // The braces set flags to 3 and mode to 1, and the clone check at the end reads the 3 back.
  ExtendedEntity entity(common, OleFrame{CompoundFile{}, 3, 1});
  EXPECT_EQ(entity.get_type_name(), "EXTENDED_ENTITY");
  EXPECT_EQ(entity.kind(), EntityKind::ExtendedEntity);
  EXPECT_EQ(entity.get_handle(), 0x77u);
  // The extended entity reports the default box because its OLE frame carries no geometry.
  EXPECT_EQ(entity.get_bounding_box(), BoundingBox{});
  // An OLE frame carries no position: no operation changes it.
  const ExtendedEntity before = entity;
  entity.translate({1, 2, 3});
  entity.transform(Matrix4::translation({5, 5, 5}));
  entity.rotate({0, 0, 1}, 1.0);
  entity.scale_about_point({2, 2, 2}, {1, 1, 1});
  entity.mirror_about_plane({0, 0, 5}, {0, 0, 1});
  EXPECT_EQ(std::get<OleFrame>(entity.data), std::get<OleFrame>(before.data));
  const SharedEntity copy = make_shared_entity(entity)->clone();
  EXPECT_EQ(std::get<OleFrame>(copy->as<ExtendedEntity>().data).flags, 3);
}

}  // namespace
}  // namespace quillmar
