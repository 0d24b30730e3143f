// Every entity type of the main road seen through the common entity value: its kind, its type
// name and a deep copy.

#include <gtest/gtest.h>

#include <vector>

#include "entities/attributes.hpp"
#include "entities/block_insert.hpp"
#include "entities/dimension.hpp"
#include "entities/ellipse.hpp"
#include "entities/hatch.hpp"
#include "entities/leader.hpp"
#include "entities/lw_polyline.hpp"
#include "entities/mline.hpp"
#include "entities/modeler_geometry.hpp"
#include "entities/mtext.hpp"
#include "entities/multileader.hpp"
#include "entities/polyface_mesh.hpp"
#include "entities/polygon_mesh.hpp"
#include "entities/polyline.hpp"
#include "entities/ray_xline.hpp"
#include "entities/shape_tolerance.hpp"
#include "entities/solid_face.hpp"
#include "entities/spline.hpp"
#include "entities/text.hpp"

namespace quillmar {
namespace {

// Several types share a name but not a kind: the three polyline variants and both mesh kinds all
// report POLYLINE. An Insert reports INSERT by default and MINSERT when row_count is 2.
TEST(EntityTypes, KindsAndTypeNames) {
  Insert grid("B", {});
  // With two rows, the same Insert kind picks the other name through its own get_type_name.
  grid.row_count = 2;
  struct Case {
    SharedEntity entity;
    EntityKind kind;
    std::string_view name;
  };
  // Covers constructors that take arguments as well as default ones; new_class_entity("X") gives
  // the UnknownEntity kind named UNKNOWN.
  const Case cases[] = {
      {make_shared_entity(Ellipse{}), EntityKind::Ellipse, "ELLIPSE"},
      {make_shared_entity(Polyline{}), EntityKind::Polyline, "POLYLINE"},
      {make_shared_entity(Polyline2D{}), EntityKind::Polyline2D, "POLYLINE"},
      {make_shared_entity(Polyline3D{}), EntityKind::Polyline3D, "POLYLINE"},
      {make_shared_entity(LwPolyline{}), EntityKind::LwPolyline, "LWPOLYLINE"},
      {make_shared_entity(Text{}), EntityKind::Text, "TEXT"},
      {make_shared_entity(MText{}), EntityKind::MText, "MTEXT"},
      {make_shared_entity(DimensionLinear::from_points({}, {1, 0, 0})), EntityKind::Dimension, "DIMENSION_LINEAR"},
      {make_shared_entity(Insert("B", {})), EntityKind::Insert, "INSERT"},
      {make_shared_entity(grid), EntityKind::Insert, "MINSERT"},
      {make_shared_entity(Block("B")), EntityKind::Block, "BLOCK"},
      {make_shared_entity(EndBlk{}), EntityKind::EndBlk, "ENDBLK"},
      {make_shared_entity(Ray({}, {1, 0, 0})), EntityKind::Ray, "RAY"},
      {make_shared_entity(XLine({}, {1, 0, 0})), EntityKind::XLine, "XLINE"},
      {make_shared_entity(AttDef("T", "P", "V")), EntityKind::AttDef, "ATTDEF"},
      {make_shared_entity(Attrib("T", "V")), EntityKind::Attrib, "ATTRIB"},
      {make_shared_entity(PolyfaceMesh{}), EntityKind::PolyfaceMesh, "POLYLINE"},
      {make_shared_entity(SeqEnd{}), EntityKind::SeqEnd, "SEQEND"},
      {make_shared_entity(PolygonMesh{}), EntityKind::PolygonMesh, "POLYLINE"},
      {make_shared_entity(Solid({}, {}, {}, {})), EntityKind::Solid, "SOLID"},
      {make_shared_entity(Face3D({}, {}, {}, {})), EntityKind::Face3D, "3DFACE"},
      {make_shared_entity(Shape{}), EntityKind::Shape, "SHAPE"},
      {make_shared_entity(Tolerance{}), EntityKind::Tolerance, "TOLERANCE"},
      {make_shared_entity(Leader{}), EntityKind::Leader, "LEADER"},
      {make_shared_entity(Spline{}), EntityKind::Spline, "SPLINE"},
      {make_shared_entity(Helix{}), EntityKind::Helix, "HELIX"},
      {make_shared_entity(Hatch{}), EntityKind::Hatch, "HATCH"},
      {make_shared_entity(new_class_entity("X")), EntityKind::UnknownEntity, "UNKNOWN"},
      {make_shared_entity(Solid3D{}), EntityKind::Solid3D, "3DSOLID"},
      {make_shared_entity(Region{}), EntityKind::Region, "REGION"},
      {make_shared_entity(Body{}), EntityKind::Body, "BODY"},
      {make_shared_entity(Surface{}), EntityKind::Surface, "SURFACE"},
      {make_shared_entity(MLine{}), EntityKind::MLine, "MLINE"},
      {make_shared_entity(MultiLeader{}), EntityKind::MultiLeader, "MULTILEADER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.entity->kind(), c.kind);
    EXPECT_EQ(c.entity->as_interface().get_type_name(), c.name);
    // Even constructors that take geometry must leave the common data at the library defaults.
    EXPECT_EQ(c.entity->get_common(), EntityCommon{});
    // The clone must be a distinct object that keeps the dynamic type, so its kind and name match
    // the source.
    const SharedEntity copy = c.entity->clone();
    EXPECT_NE(copy.get(), c.entity.get());
    EXPECT_EQ(copy->kind(), c.kind);
    // Calls get_type_name on the Entity directly rather than through as_interface; it reaches the
    // same virtual.
    EXPECT_EQ(copy->get_type_name(), c.name);
  }
}

TEST(EntityTypes, CopyOnWriteLeavesOtherHoldersAlone) {
  Insert insert("Door", {1, 2, 3});
  // The attribute list nests inside the Insert, so it checks that the copy reaches nested strings.
  insert.attributes.emplace_back("TAG", "old");
  SharedEntity slot = make_shared_entity(std::move(insert));
  const SharedEntity other = slot;
  // other shares the value, so make_entity_mut clones first and the cast applies to the private
  // copy.
  auto& changed = make_entity_mut(slot).as<Insert>();
  changed.attributes[0].value = "new";
  changed.translate({1, 0, 0});
  // The old text and old insertion point remain, which shows that both the attribute list and the
  // point were copied.
  EXPECT_EQ(other->as<Insert>().attributes[0].value, "old");
  EXPECT_EQ(other->as<Insert>().insertion_point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(slot->as<Insert>().attributes[0].value, "new");
}

}  // namespace
}  // namespace quillmar
