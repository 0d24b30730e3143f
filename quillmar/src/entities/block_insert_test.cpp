/*
 * Exercises Insert, Block and the marker entities. Covered are the naming of grids, the box as the
 * raw OCS point, translation through a tilted OCS that also moves the attributes, and the
 * transform body that rebuilds the point, rotation, scale and normal. Transform cases are driven
 * from a table with a per-case tolerance. The markers go through every operation to show that none
 * of them changes anything, and the unknown-entity naming fallback comes last.
 */
#include "entities/block_insert.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;
constexpr double pi = std::numbers::pi;

// A "Door" insert at the given OCS point, rotation and normal, with scale 1 and no attributes.
Insert insert_at(Vector3D point, double rotation = 0, Vector3D normal = {0, 0, 1}) {
  Insert i("Door", point);
  i.rotation = rotation;
  i.normal = normal;
  return i;
}

TEST(Insert, Defaults) {
  const Insert i("Door", {1, 2, 3});
  EXPECT_EQ(i.block_name, "Door");
  EXPECT_EQ(i.insertion_point, (Vector3D{1, 2, 3}));
  EXPECT_FALSE(i.view_rep_handle.has_value());
  EXPECT_FALSE(i.seqend_handle.has_value());
  EXPECT_TRUE(i.attributes.empty());
  EXPECT_EQ(i.scale, (Vector3D{1, 1, 1}));
  EXPECT_EQ(i.rotation, 0.0);
  EXPECT_EQ(i.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(i.column_spacing + i.row_spacing, 0.0);
  EXPECT_EQ(i.column_count, 1);
  EXPECT_EQ(i.row_count, 1);
  EXPECT_FALSE(i.array_flag);
  EXPECT_EQ(i.get_common().layer, "0");
}

TEST(Insert, TypeNameTellsAGrid) {
  struct Case {
    std::uint16_t columns, rows;
    bool array_flag;
    std::string_view name;
  };
  // Column or row counts of 0 or 1 make no grid: only 2 or more, or the array flag, give MINSERT.
  const Case cases[] = {{1, 1, false, "INSERT"}, {1, 2, false, "MINSERT"}, {2, 1, false, "MINSERT"},
                        {1, 1, true, "MINSERT"}, {0, 0, false, "INSERT"},  {0, 1, false, "INSERT"},
                        {65535, 1, false, "MINSERT"}};
  for (const Case& c : cases) {
    Insert i("B", {});
    i.column_count = c.columns;
    i.row_count = c.rows;
    i.array_flag = c.array_flag;
    EXPECT_EQ(i.get_type_name(), c.name) << c.columns << " x " << c.rows << " flag " << c.array_flag;
  }
}

TEST(Insert, BoundingBoxIsTheStoredOcsPoint) {
  // Under normal (0,0,-1) the stored point comes back unconverted, so the box is not in world
  // coordinates.
  EXPECT_EQ(insert_at({1, 2, 3}, 0, {0, 0, -1}).get_bounding_box(), (BoundingBox{{1, 2, 3}, {1, 2, 3}}));
}

TEST(Insert, TranslateThroughTheOcsMovesTheAttributesToo) {
  Insert i = insert_at({1, 2, 3}, 0, {0, 0.6, 0.8});
  i.attributes.emplace_back("A", "1");
  i.attributes.back().normal = {0, 0, -1};
  // The OCS of (0, 0.6, 0.8) has axes (-1,0,0), (0,-0.8,0.6) and the normal. The offset (10,20,30)
  // reads (-10, 2, 36) there, so the point becomes (-9, 4, 39). The attribute converts the same
  // offset into its own OCS, giving (-10, 20, -30) for normal (0,0,-1).
  i.translate({10, 20, 30});
  expect_near(i.insertion_point, {-9, 4, 39});
  EXPECT_EQ(i.attributes[0].insertion_point, (Vector3D{-10, 20, -30}));
  EXPECT_EQ(i.attributes[0].alignment_point, (Vector3D{-10, 20, -30}));

  Insert flat = insert_at({1, 2, 3});
  flat.translate({1, 1, 1});
  EXPECT_EQ(flat.insertion_point, (Vector3D{2, 3, 4}));
}

TEST(Insert, TransformBody) {
  struct Case {
    const char* name;
    std::function<void(Insert&)> call;
    Insert before;
    Vector3D point;
    double rotation;
    Vector3D scale;
    Vector3D normal;
    double tolerance;
  };
  // For mirror_x at rotation 0.3, the block x axis (cos 0.3, sin 0.3) maps to (-cos 0.3, sin 0.3),
  // so the rotation becomes π - 0.3. The mapped scale vector read on the new axes gives x 1 and y
  // -1: the reflection lands on y. mirror_z flips the normal to (0,0,-1), whose OCS X is world -X,
  // and ends with the same numbers.
  const Case cases[] = {
      {"mirror_x", [](Insert& i) { i.mirror_x(); }, insert_at({1, 2, 3}, 0.3), {-1, 2, 3}, pi - 0.3, {1, -1, 1},
       {0, 0, 1}, 1e-12},
      {"mirror_z", [](Insert& i) { i.mirror_z(); }, insert_at({1, 2, 3}, 0.3), {-1, 2, 3}, pi - 0.3, {1, -1, 1},
       {0, 0, -1}, 1e-12},
      {"non-uniform scale of a rotated insert mixes the factors", [](Insert& i) { i.scale_xyz({2, 3, 4}); },
       insert_at({1, 2, 3}, 0.3), {2, 6, 12}, std::atan2(3 * std::sin(0.3), 2 * std::cos(0.3)),
       {2.7765090, 2.8485453, 4.0}, {0, 0, 1}, 1e-7},
      {"non-uniform scale of an unrotated insert", [](Insert& i) { i.scale_xyz({2, 3, 4}); }, insert_at({1, 2, 3}),
       {2, 6, 12}, 0, {2, 3, 4}, {0, 0, 1}, 0},
      {"uniform scale", [](Insert& i) { i.as_interface().scale(2); }, insert_at({1, 2, 3}, 0.5), {2, 4, 6}, 0.5,
       {2, 2, 2}, {0, 0, 1}, 1e-12},
      {"rotation about Z adds to the rotation", [](Insert& i) { i.rotate({0, 0, 1}, pi / 2); },
       insert_at({1, 0, 0}, 0.25), {0, 1, 0}, 0.25 + pi / 2, {1, 1, 1}, {0, 0, 1}, 1e-12},
      {"a singular matrix keeps the normal and clamps the flat factor", [](Insert& i) { i.scale_xyz({1, 1, 0}); },
       insert_at({1, 2, 3}), {1, 2, 0}, 0, {1, 1, 1e-12}, {0, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Insert i = c.before;
    // In the singular case, scale_xyz({1,1,0}) has determinant 0. The normal stays (0,0,1), the
    // point's z collapses to 0, and the zero z factor is clamped to 1e-12.
    c.call(i);
    expect_near(i.insertion_point, c.point, std::max(c.tolerance, 1e-12));
    EXPECT_NEAR(i.rotation, c.rotation, std::max(c.tolerance, 1e-12));
    // Scale is compared with the case tolerance itself, so cases with 0 demand exact factors; the
    // other checks allow at least 1e-12.
    expect_near(i.scale, c.scale, c.tolerance);
    expect_near(i.normal, c.normal, std::max(c.tolerance, 1e-12));
  }
}

TEST(Insert, ATiltedNormalFollowsTheInverseTranspose) {
  Insert i = insert_at({0, 0, 0}, 0, {0, 0.6, 0.8});
  // The rotation stays 0. For this normal the block x axis is world (-1,0,0); the y stretch leaves
  // it alone, and it is still the new OCS X axis.
  i.scale_xyz({1, 2, 1});
  expect_near(i.normal, {0, 0.3511234, 0.9363292}, 1e-7);  // (0, 0.3, 0.8) normalised, not (0, 1.2, 0.8)
  EXPECT_NEAR(i.rotation, 0, 1e-12);
}

TEST(Insert, ScaleFactorsAreNeverZero) {
  Insert i = insert_at({0, 0, 0});
  // With all factors 0 the mapped scale vector is zero, so every factor is clamped to 1e-12.
  i.scale = {0, 0, 0};
  i.as_interface().scale(2);  // the field `scale` hides the operation
  EXPECT_EQ(i.scale, (Vector3D{1e-12, 1e-12, 1e-12}));
  // -1e-13 has a magnitude below 1e-12 and so becomes +1e-12, losing its sign; -2 passes
  // unchanged.
  EXPECT_EQ(clamp_insert_scale(-1e-13), 1e-12);
  EXPECT_EQ(clamp_insert_scale(-2.0), -2.0);
  EXPECT_TRUE(std::isnan(clamp_insert_scale(std::numeric_limits<double>::quiet_NaN())));

  Insert flat = insert_at({1, 2, 3});
  flat.as_interface().scale(0);  // degenerate, but finite
  // scale(0) gives a singular matrix, so the old normal is kept instead of one divided by a zero
  // determinant.
  EXPECT_TRUE(testing_support::finite(flat.insertion_point));
  EXPECT_EQ(flat.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(flat.scale, (Vector3D{1e-12, 1e-12, 1e-12}));
}

TEST(Insert, TransformCarriesEveryAttributeWithTheSameMatrix) {
  Insert i = insert_at({1, 0, 0});
  i.attributes.emplace_back("A", "1");
  i.attributes.emplace_back("B", "2");
  i.attributes[0].insertion_point = {1, 0, 0};
  i.attributes[1].insertion_point = {0, 1, 0};
  i.attributes[1].oblique_angle = 0.2;
  // Both attributes have default normals, so their points scale like world points. The height 2.5
  // follows the x factor to 5.
  i.scale_xyz({2, 3, 1});
  EXPECT_EQ(i.attributes[0].insertion_point, (Vector3D{2, 0, 0}));
  EXPECT_EQ(i.attributes[1].insertion_point, (Vector3D{0, 3, 0}));
  EXPECT_EQ(i.attributes[0].height, 5.0);
  i.mirror_y();
  // Attribute B's y is negated while its oblique angle 0.2 is kept, as for a lone attribute. The
  // tags show that the attribute order is unchanged.
  EXPECT_EQ(i.attributes[1].insertion_point, (Vector3D{0, -3, 0}));
  EXPECT_EQ(i.attributes[1].oblique_angle, 0.2);
  EXPECT_EQ(i.attributes[0].tag, "A");
  EXPECT_EQ(i.attributes[1].tag, "B");
}

TEST(Block, BasePointFollowsEveryOperation) {
  Block b("Door");
  EXPECT_EQ(b.name, "Door");
  EXPECT_EQ(b.base_point, (Vector3D{0, 0, 0}));
  EXPECT_EQ(b.get_type_name(), "BLOCK");
  b.translate({2, 4, 6});
  EXPECT_EQ(b.get_bounding_box(), (BoundingBox{{2, 4, 6}, {2, 4, 6}}));
  Matrix4 half = Matrix4::identity();
  // Setting m[3][3] = 2 sets the homogeneous weight, so the point (2,4,6) comes out as (1,2,3).
  half.m[3][3] = 2;
  b.transform(half);
  EXPECT_EQ(b.base_point, (Vector3D{1, 2, 3}));
  b.mirror_x();
  EXPECT_EQ(b.base_point, (Vector3D{-1, 2, 3}));
  EXPECT_EQ(b.name, "Door");
}

TEST(Markers, EveryOperationLeavesThemAlone) {
  EndBlk end_blk;
  SeqEnd seq_end;
  UnknownEntity unknown = new_class_entity("ACME_WIDGET");
  unknown.raw_data = std::vector<std::uint8_t>{1, 2, 3};
  EXPECT_EQ(end_blk.get_type_name(), "ENDBLK");
  EXPECT_EQ(seq_end.get_type_name(), "SEQEND");
  EXPECT_EQ(unknown.get_type_name(), "UNKNOWN");
  EXPECT_EQ(unknown.class_name, "ACME_WIDGET");
  EXPECT_FALSE(unknown.extra_data.has_value());
  EXPECT_EQ(unknown.handle_stream_bits, 0u);
  EXPECT_EQ(unknown.type_code, 0);
  EXPECT_EQ(unknown.version, 255);

  const UnknownEntity before = unknown;
  // Each marker goes through every operation by way of an Entity pointer. Its box must stay the
  // zero box, and the unknown entity's data is compared with the copy taken before.
  for (Entity* e : std::initializer_list<Entity*>{&end_blk, &seq_end, &unknown}) {
    SCOPED_TRACE(e->get_type_name());
    e->translate({1, 2, 3});
    e->transform(Matrix4::translation({1, 2, 3}));
    e->rotate({0, 0, 1}, 1);
    e->scale(2);
    e->scale_xyz({1, 2, 3});
    e->scale_about_point({2, 2, 2}, {1, 1, 1});
    e->mirror_transform(Matrix4::identity());
    e->mirror_x();
    e->mirror_y();
    e->mirror_z();
    e->mirror_about_line({0, 0, 0}, {1, 1, 0});
    e->mirror_about_plane({1, 0, 0}, {1, 0, 0});
    EXPECT_EQ(e->get_bounding_box(), BoundingBox{});
  }
  EXPECT_EQ(unknown.class_name, before.class_name);
  EXPECT_EQ(unknown.raw_data, before.raw_data);
}

TEST(UnknownEntity, ClassNameFallsBackToTheTypeCode) {
  struct Case {
    std::string_view dxf_name;
    std::uint16_t type_code;
    std::string_view expected;
  };
  // An empty DXF name falls back to the type code, read as a signed number.
  const Case cases[] = {
      {"ACME_WIDGET", 600, "ACME_WIDGET"},
      {"", 600, "DWG_TYPE_600"},
      {"", 512, "DWG_TYPE_512"},
      {"", 0xFFFD, "DWG_TYPE_-3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unknown_entity_class_name(c.dxf_name, c.type_code), c.expected);
  }
}

}  // namespace
}  // namespace quillmar
