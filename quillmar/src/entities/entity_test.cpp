#include "entities/entity.hpp"

#include <gtest/gtest.h>

#include "entities/point.hpp"

namespace quillmar {
namespace {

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
  for (const auto* h : {&c.linetype_handle, &c.xdictionary_handle, &c.color_book_handle, &c.full_visual_style_handle,
                        &c.face_visual_style_handle, &c.edge_visual_style_handle, &c.material_handle,
                        &c.plot_style_handle}) {
    EXPECT_FALSE(h->has_value());
  }
  EXPECT_TRUE(c.extended_data.empty());
  EXPECT_TRUE(c.raw_extended_data.empty());
  EXPECT_TRUE(c.reactors.empty());
  EXPECT_FALSE(c.graphics_data.has_value());
  EXPECT_EQ(c.from_file + c.has_binary_data + c.material_flags + c.shadow_flags + c.plot_style_flags, 0);
}

TEST(Entity, AccessorsReadAndWriteTheCommonData) {
  Point p;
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
  EXPECT_EQ(p.get_common().invisible, 1);
  e.set_invisible(false);
  EXPECT_FALSE(e.is_invisible());
  p.get_common_mut().layer = "L2";
  EXPECT_EQ(e.get_layer(), "L2");
}

TEST(Entity, KindSelectsTheConcreteType) {
  const SharedEntity e = make_shared_entity(Point{});
  EXPECT_EQ(e->kind(), EntityKind::Point);
  EXPECT_EQ(static_cast<int>(e->kind()), 0);
  EXPECT_NE(e->get_if<Point>(), nullptr);
  EXPECT_EQ(e->as_interface().get_type_name(), "POINT");
  EXPECT_NO_THROW((void)e->as<Point>());
}

TEST(Entity, CopyOnWriteLeavesOtherHoldersUnchanged) {
  Point p;
  p.location = {1, 2, 3};
  p.get_common_mut().reactors = {7, 8};
  SharedEntity slot = make_shared_entity(p);
  const SharedEntity other = slot;

  Entity& mut = make_entity_mut(slot);
  mut.as<Point>().location = {9, 9, 9};
  mut.get_common_mut().reactors.push_back(9);
  EXPECT_NE(slot.get(), other.get());
  EXPECT_EQ(other->as<Point>().location, (Vector3D{1, 2, 3}));
  EXPECT_EQ(other->get_common().reactors.size(), 2u);
  EXPECT_EQ(slot->as<Point>().location, (Vector3D{9, 9, 9}));

  // Unshared now: changed in place.
  Entity* before = slot.get();
  make_entity_mut(slot);
  EXPECT_EQ(slot.get(), before);
}

}  // namespace
}  // namespace quillmar
