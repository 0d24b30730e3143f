/*
 * Tests the Entity frame. They cover the library defaults of EntityCommon, the accessors writing
 * through to the common data, casting by kind, type names and copies. A recording Probe entity
 * checks which matrix each derived slot passes to transform and how often the mirror fix-up runs.
 * Point checks the geometric results of the same slots. The last test covers copy on write through
 * make_entity_mut.
 */
#include "entities/entity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "entities/arc.hpp"
#include "entities/circle.hpp"
#include "entities/line.hpp"
#include "entities/point.hpp"

namespace quillmar {
namespace {

// An entity that records what the frame asks of it: the matrices its transform body receives
// and how often the mirror fix-up runs.
struct Probe : EntityBase<Probe, EntityKind::UnknownEntity> {
  // EntityBase's get_type_name returns this static name, so Probe needs no override.
  static constexpr std::string_view type_name = "PROBE";
  // Holds one entry per transform call, so a test can demand exactly one call per slot.
  std::vector<Matrix4> bodies;
  int fixups = 0;

  BoundingBox get_bounding_box() const override { return {}; }
  void translate(const Vector3D&) override {}
  // Records the matrix instead of moving anything, which leaves the frame's choice of matrix open
  // to inspection.
  void transform(const Matrix4& m) override { bodies.push_back(m); }

 protected:
  // Counts runs so a test can tell mirror slots (one run) from the others (none).
  void apply_mirror_fixup() override { ++fixups; }
};

// Uses an absolute tolerance because trigonometric matrices leave rounding residue; for example, a
// rotation by pi / 2 gives a cosine near 0 but not exactly 0.
void expect_near(const Vector3D& actual, const Vector3D& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12);
  EXPECT_NEAR(actual.y, expected.y, 1e-12);
  EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

TEST(EntityCommon, LibraryDefaults) {
  const EntityCommon c;
  EXPECT_EQ(c.layer, "0");
  EXPECT_EQ(c.linetype, "");
  EXPECT_EQ(c.linetype_scale, 1.0);
  EXPECT_EQ(c.handle, 0u);
  EXPECT_EQ(c.owner_handle, 0u);
  EXPECT_EQ(c.color, Color::by_layer());
  EXPECT_EQ(c.line_weight, LineWeight::by_layer());
  EXPECT_EQ(c.transparency, 0);
  EXPECT_EQ(c.invisible, 0);
  EXPECT_FALSE(c.entity_mode.has_value());
  // Walks the eight optional handles by pointer so that one check covers each slot.
  for (const auto* h : {&c.linetype_handle, &c.xdictionary_handle, &c.color_book_handle, &c.full_visual_style_handle,
                        &c.face_visual_style_handle, &c.edge_visual_style_handle, &c.material_handle,
                        &c.plot_style_handle}) {
    EXPECT_FALSE(h->has_value());
  }
  EXPECT_TRUE(c.extended_data.empty());
  EXPECT_TRUE(c.raw_extended_data.empty());
  EXPECT_TRUE(c.reactors.empty());
  EXPECT_FALSE(c.graphics_data.has_value());
  // The flag bytes are unsigned, so their sum is 0 only when each of the five is 0.
  EXPECT_EQ(c.from_file + c.has_binary_data + c.material_flags + c.shadow_flags + c.plot_style_flags, 0);
}

TEST(Entity, AccessorsReadAndWriteTheCommonData) {
  Point p;
  // Calls go through the interface, so each accessor is reached through its virtual slot.
  EntityInterface& e = p.as_interface();
  e.set_handle(0x2A);
  e.set_layer("Walls_Outer");
  e.set_color(Color::index(5));
  e.set_line_weight(LineWeight::of(35));
  e.set_transparency(77);
  e.set_invisible(true);
  EXPECT_EQ(e.get_handle(), 0x2Au);
  EXPECT_EQ(e.get_layer(), "Walls_Outer");  // case preserved
  EXPECT_EQ(e.get_color(), Color::index(5));
  EXPECT_EQ(e.get_line_weight(), LineWeight::of(35));
  EXPECT_EQ(e.get_transparency(), 77);
  EXPECT_TRUE(e.is_invisible());
  EXPECT_EQ(p.get_common().handle, 0x2Au);
  // The flag is stored as the byte 1, not as a bool.
  EXPECT_EQ(p.get_common().invisible, 1);
  e.set_invisible(false);
  EXPECT_FALSE(e.is_invisible());
  // Writing the common data directly shows through the getter, because the accessors read common_
  // and keep no copy.
  p.get_common_mut().layer = "L2";
  EXPECT_EQ(e.get_layer(), "L2");
}

TEST(Entity, KindSelectsTheConcreteType) {
  const SharedEntity e = make_shared_entity(Point{});
  EXPECT_EQ(e->kind(), EntityKind::Point);
  EXPECT_NE(e->get_if<Point>(), nullptr);
  // Probe's kind is UnknownEntity, not Point, so get_if gives null and as throws.
  EXPECT_EQ(e->get_if<Probe>(), nullptr);
  EXPECT_NO_THROW((void)e->as<Point>());
  EXPECT_THROW((void)e->as<Probe>(), std::bad_cast);
  EXPECT_EQ(e->as_interface().get_type_name(), "POINT");
}

TEST(Entity, TypeNamesAndKinds) {
  struct Case {
    SharedEntity entity;
    EntityKind kind;
    std::string_view name;
  };
  const Case cases[] = {
      {make_shared_entity(Point{}), EntityKind::Point, "POINT"},
      {make_shared_entity(Line{}), EntityKind::Line, "LINE"},
      {make_shared_entity(Circle{}), EntityKind::Circle, "CIRCLE"},
      {make_shared_entity(Arc{}), EntityKind::Arc, "ARC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.entity->kind(), c.kind);
    EXPECT_EQ(c.entity->as_interface().get_type_name(), c.name);
    EXPECT_EQ(c.entity->clone()->as_interface().get_type_name(), c.name);
    // A default-made entity must carry exactly the library defaults.
    EXPECT_EQ(c.entity->get_common(), EntityCommon{});
  }
}

// Spot-checks the first entry, the last entry and two in between, since dispatch depends on these
// numbers staying put.
TEST(Entity, KindNumberingIsFixed) {
  EXPECT_EQ(static_cast<int>(EntityKind::Point), 0);
  EXPECT_EQ(static_cast<int>(EntityKind::Dimension), 13);
  EXPECT_EQ(static_cast<int>(EntityKind::PolyfaceMesh), 36);
  EXPECT_EQ(static_cast<int>(EntityKind::UnknownEntity), 47);
  EXPECT_EQ(entity_kind_count, 48u);
}

TEST(Entity, DerivedSlotsBuildTheirMatrixAndMirrorsAddTheFixUp) {
  // Builds a shear rather than a reflection, to show that mirror_transform runs the fix-up
  // whatever matrix it gets.
  const Matrix4 skew = [] {
    Matrix4 m = Matrix4::identity();
    m.m[0][1] = 3.0;  // not a reflection: the fix-up still runs
    return m;
  }();
  struct Case {
    const char* name;
    std::function<void(Entity&)> call;
    Matrix4 expected;
    int fixups;
  };
  // Non-mirror slots expect 0 fix-ups and mirror slots expect 1. A line parallel to Z, from (1, 2,
  // 0) to (1, 2, 7), is expected to give the identity and still counts a fix-up.
  const Case cases[] = {
      {"rotate", [](Entity& e) { e.rotate({0, 0, 2}, 0.5); }, Matrix4::rotation_about_axis({0, 0, 1}, 0.5), 0},
      {"scale", [](Entity& e) { e.scale(2); }, Matrix4::scaling(2, 2, 2), 0},
      {"scale_xyz", [](Entity& e) { e.scale_xyz({2, 3, 4}); }, Matrix4::scaling(2, 3, 4), 0},
      {"scale_about_point", [](Entity& e) { e.scale_about_point({2, 3, 4}, {1, 1, 1}); },
       Matrix4::translation({1, 1, 1}).multiply(Matrix4::scaling(2, 3, 4)).multiply(Matrix4::translation({-1, -1, -1})),
       0},
      {"mirror_transform", [&](Entity& e) { e.mirror_transform(skew); }, skew, 1},
      {"mirror_transform identity", [](Entity& e) { e.mirror_transform(Matrix4::identity()); }, Matrix4::identity(), 1},
      {"mirror_x", [](Entity& e) { e.mirror_x(); }, Matrix4::scaling(-1, 1, 1), 1},
      {"mirror_y", [](Entity& e) { e.mirror_y(); }, Matrix4::scaling(1, -1, 1), 1},
      {"mirror_z", [](Entity& e) { e.mirror_z(); }, Matrix4::scaling(1, 1, -1), 1},
      {"mirror_about_line", [](Entity& e) { e.mirror_about_line({0, 0, 0}, {1, 1, 0}); },
       Matrix4::reflection_in_line({0, 0, 0}, {1, 1, 0}), 1},
      {"mirror_about_line vertical", [](Entity& e) { e.mirror_about_line({1, 2, 0}, {1, 2, 7}); }, Matrix4::identity(),
       1},
      {"mirror_about_plane", [](Entity& e) { e.mirror_about_plane({0, 0, 1}, {0, 0, 1}); },
       Matrix4::reflection_in_plane({0, 0, 1}, {0, 0, 1}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe probe;
    c.call(probe);
    // The ASSERT stops the case before bodies[0] is read from an empty list.
    ASSERT_EQ(probe.bodies.size(), 1u);
    EXPECT_EQ(probe.bodies[0], c.expected);
    EXPECT_EQ(probe.fixups, c.fixups);
  }
}

TEST(Entity, DerivedSlotsOnAPoint) {
  const double pi = std::numbers::pi;
  struct Case {
    const char* name;
    Vector3D location;
    std::function<void(Entity&)> call;
    Vector3D expected;
  };
  // Worked example for scale_about_point: (2, 1, 1) minus base (1, 1, 1) is (1, 0, 0), doubled is
  // (2, 0, 0), and adding the base back gives (3, 1, 1). For the plane z = 1 with the unnormalised
  // normal (0, 0, 5), z = 3 maps to 2·1 − 3 = −1.
  const Case cases[] = {
      {"rotate about the zero axis by 0 leaves it", {1, 2, 3}, [](Entity& e) { e.rotate({}, 0); }, {1, 2, 3}},
      {"rotate about the zero axis by pi negates", {1, 2, 3}, [&](Entity& e) { e.rotate({}, pi); }, {-1, -2, -3}},
      {"rotate about Z", {1, 0, 5}, [&](Entity& e) { e.rotate({0, 0, 1}, pi / 2); }, {0, 1, 5}},
      {"scale by 0 sends it to the origin", {1, 2, 3}, [](Entity& e) { e.scale(0); }, {0, 0, 0}},
      {"scale_about_point keeps the base", {1, 1, 1}, [](Entity& e) { e.scale_about_point({2, 2, 2}, {1, 1, 1}); },
       {1, 1, 1}},
      {"scale_about_point moves the rest", {2, 1, 1}, [](Entity& e) { e.scale_about_point({2, 2, 2}, {1, 1, 1}); },
       {3, 1, 1}},
      {"mirror_x", {1, 2, 3}, [](Entity& e) { e.mirror_x(); }, {-1, 2, 3}},
      {"mirror_y", {1, 2, 3}, [](Entity& e) { e.mirror_y(); }, {1, -2, 3}},
      {"mirror_z", {1, 2, 3}, [](Entity& e) { e.mirror_z(); }, {1, 2, -3}},
      {"mirror about a vertical line is no change", {1, 2, 3},
       [](Entity& e) { e.mirror_about_line({5, 5, 0}, {5, 5, 9}); }, {1, 2, 3}},
      {"mirror about the line y = x", {1, 2, 3}, [](Entity& e) { e.mirror_about_line({0, 0, 0}, {1, 1, 0}); },
       {2, 1, 3}},
      {"mirror about the plane z = 1", {1, 2, 3}, [](Entity& e) { e.mirror_about_plane({0, 0, 1}, {0, 0, 5}); },
       {1, 2, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point p;
    p.location = c.location;
    c.call(p);
    expect_near(p.location, c.expected);
  }
}

// Scaling by 0 collapses the normal, and the Point must keep it as the zero vector instead of
// turning it into NaN.
TEST(Entity, ScaleByZeroGivesAZeroNormalNotNaN) {
  Point p;
  p.scale(0);
  EXPECT_EQ(p.normal, (Vector3D{0, 0, 0}));
}

TEST(Entity, CopyOnWriteLeavesOtherHoldersUnchanged) {
  Point p;
  p.location = {1, 2, 3};
  p.get_common_mut().reactors = {7, 8};
  // The Point is copied into a new shared value, so p itself plays no further part.
  SharedEntity slot = make_shared_entity(p);
  // The second holder raises the use count to 2, which forces the clone below.
  const SharedEntity other = slot;

  // With the value shared, this replaces slot with a deep copy before anything is written.
  Entity& mut = make_entity_mut(slot);
  mut.as<Point>().location = {9, 9, 9};
  mut.get_common_mut().reactors.push_back(9);
  EXPECT_NE(slot.get(), other.get());
  EXPECT_EQ(other->as<Point>().location, (Vector3D{1, 2, 3}));
  // The reactors vector was copied, not shared, so the original still has its two entries.
  EXPECT_EQ(other->get_common().reactors.size(), 2u);
  EXPECT_EQ(slot->as<Point>().location, (Vector3D{9, 9, 9}));

  // Unshared now: changed in place.
  Entity* before = slot.get();
  // Only slot holds its value now, since other keeps the old one, so no copy is made.
  make_entity_mut(slot);
  EXPECT_EQ(slot.get(), before);
}

}  // namespace
}  // namespace quillmar
