/*
 * Tests that attach_pending_vertices sends each parked record kind only to the polyline types that
 * take it and converts its fields, including the flag masking and the dropped common data. Also
 * tests that the PendingRecords store keeps record order per owner handle and solely owns each
 * parked polyline.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/pending_records.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "entities/line.hpp"

namespace quillmar {
namespace {

EntityCommon common_of(Handle handle, const char* layer) {
  EntityCommon common;
  common.handle = handle;
  common.layer = layer;
  return common;
}

// One record of each parked kind, in record order: a 2D vertex, a vertex, a face, a vertex.
std::vector<PendingVertex> mixed_records() {
  std::vector<PendingVertex> list;
  // Only the Polyline2D case below takes this 2D vertex.
  push_pending_vertex(list, {PendingVertex::Vertex2D{{0x11, {1, 1, 0}, 0.5, 0.5, 0.25, 0, 4, 0x01}}});
  push_pending_vertex(list, {PendingVertex::Vertex{common_of(0x12, "A"), {0x12, {2, 2, 2}, 0xC4}}});
  push_pending_vertex(list, {PendingVertex::Face{common_of(0x13, "F"), {0x13, {1, 2, -3, 0}}}});
  push_pending_vertex(list, {PendingVertex::Vertex{common_of(0x14, "B"), {0x14, {3, 3, 3}, 0x40}}});
  return list;
}

TEST(PendingRecordsTest, EachPolylineKindTakesItsOwnRecords) {
  {
    Polyline2D p;
    attach_pending_vertices(p, mixed_records());
    ASSERT_EQ(p.vertices.size(), 1u);
    // The record's handle 0x11 does not appear here, because to_polyline_2d_vertex does not copy
    // it.
    EXPECT_EQ(p.vertices[0], (Polyline2DVertex{{1, 1, 0}, 0.5, 0.5, 0.25, 0, 4, 0x01}));
  }
  {
    Polyline3D p;
    attach_pending_vertices(p, mixed_records());
    // 3D vertices keep their handle, position and flags unchanged, in record order.
    EXPECT_EQ(p.vertices, (std::vector<Polyline3DVertex>{{0x12, {2, 2, 2}, 0xC4}, {0x14, {3, 3, 3}, 0x40}}));
  }
  {
    PolyfaceMesh mesh;
    attach_pending_vertices(mesh, mixed_records());
    ASSERT_EQ(mesh.vertices.size(), 2u);
    EXPECT_EQ(mesh.vertices[0].common, common_of(0x12, "A"));  // the vertex keeps its own layer
    // 0xC4 becomes 0xC0 because to_polyface_vertex clears bit 0x04.
    EXPECT_EQ(mesh.vertices[0].flags, 0xC0);
    EXPECT_EQ(mesh.vertices[1].common, common_of(0x14, "B"));
    EXPECT_EQ(mesh.vertices[1].location, (Vector3D{3, 3, 3}));
    ASSERT_EQ(mesh.faces.size(), 1u);
    EXPECT_EQ(mesh.faces[0].common, common_of(0x13, "F"));
    EXPECT_EQ(mesh.faces[0].vertex_indices, (std::array<std::int16_t, 4>{1, 2, -3, 0}));
  }
  {
    PolygonMesh grid;
    attach_pending_vertices(grid, mixed_records());
    ASSERT_EQ(grid.vertices.size(), 2u);
    // to_polygon_mesh_vertex copies only the handle and the position, so the other common fields
    // keep their defaults.
    EXPECT_EQ(grid.vertices[0].common.layer, "0");  // default common data with the vertex's handle
    EXPECT_EQ(grid.vertices[0].common.handle, 0x12u);
    EXPECT_EQ(grid.vertices[1].common.handle, 0x14u);
    // The stored 0x40 is not copied, so the flags stay 0.
    EXPECT_EQ(grid.vertices[1].flags, 0);
  }
  {
    // A Line matches none of the polyline types, so the whole list is dropped.
    Line line;  // no polyline: nothing is attached and nothing breaks
    attach_pending_vertices(line, mixed_records());
    EXPECT_EQ(line.start_point, (Vector3D{}));
  }
}

TEST(PendingRecordsTest, StoreKeepsRecordOrderPerOwner) {
  PendingRecords pending;
  push_pending_polyline(pending.pending_polylines, 0x30, Polyline3D{});
  push_pending_polyline(pending.pending_polylines, 0x20, Polyline2D{});
  ASSERT_EQ(pending.pending_polylines.size(), 2u);
  EXPECT_EQ(pending.pending_polylines[0].handle, 0x30u);
  EXPECT_EQ(pending.pending_polylines[0].entity->kind(), EntityKind::Polyline3D);
  // A use count of 1 shows that the store holds the only reference to the parked entity.
  EXPECT_EQ(pending.pending_polylines[1].entity.use_count(), 1);

  // operator[] creates the owner's list on first use; the equality check below relies on the
  // defaulted operator== of the variant records.
  for (const PendingVertex& v : mixed_records()) push_pending_vertex(pending.pending_vertices[0x30], v);
  EXPECT_EQ(pending.pending_vertices[0x30], mixed_records());

  push_pending_attribute(pending.pending_attributes[0x50], Attrib("TAG1", "one"));
  push_pending_attribute(pending.pending_attributes[0x50], Attrib("TAG2", "two"));
  ASSERT_EQ(pending.pending_attributes[0x50].size(), 2u);
  EXPECT_EQ(pending.pending_attributes[0x50][1].tag, "TAG2");

  pending.seqend_handles[0x50] = 0x55;
  EXPECT_EQ(pending.seqend_handles.at(0x50), 0x55u);
}

}  // namespace
}  // namespace quillmar
