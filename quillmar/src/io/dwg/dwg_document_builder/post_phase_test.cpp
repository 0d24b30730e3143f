/*
 * Tests for the post-phase steps. The Post fixture holds a bare Document, the PendingRecords, the
 * file's handles and the record counter, and finish() runs finish_pending_polylines on them;
 * attach_insert_attributes is called directly. Helpers build 2D vertices, 3D vertices, faces and
 * entities with set handles. These are filed under owner handles to check which records each kind
 * keeps, how handles are assigned and when SEQEND handles are attached.
 */
#include "io/dwg/dwg_document_builder/post_phase.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "entities/block_insert.hpp"
#include "entities/point.hpp"
#include "entities/polyface_mesh.hpp"
#include "entities/polygon_mesh.hpp"
#include "entities/polyline.hpp"

namespace quillmar {
namespace {

// A 2D vertex carries only its record; no common fields are set.
PendingVertex vertex_2d(Handle handle, double x) {
  PendingVertex::Vertex2D v;
  v.record.handle = handle;
  v.record.position = {x, 0, 0};
  return PendingVertex{v};
}

// Common and record both get the handle. Position is (x, 1, 2), so the y and z that come back can
// be checked as well as x.
PendingVertex vertex(Handle handle, double x, std::uint8_t flags = 0, const std::string& layer = "0") {
  PendingVertex::Vertex v;
  v.common.handle = handle;
  v.common.layer = layer;
  v.record.handle = handle;
  v.record.position = {x, 1, 2};
  v.record.flags = flags;
  return PendingVertex{v};
}

// Every face gets the same four vertex indices, last one negative; only the face count is checked.
PendingVertex face(Handle handle) {
  PendingVertex::Face f;
  f.common.handle = handle;
  f.record.handle = handle;
  f.record.vertex_indices = {1, 2, 3, -4};
  return PendingVertex{f};
}

template <class T>
T with_handle(T entity, Handle handle) {
  entity.set_handle(handle);
  return entity;
}

struct Post {
  Document document{Document::Bare{}};
  PendingRecords pending;
  std::vector<Handle> file_handles;
  std::uint64_t records_read = 0;

  void finish() { finish_pending_polylines(document, pending, file_handles, records_read); }
};

TEST(PostPhaseTest, PolylinesTakeTheRecordsThatSuitThem) {
  Post p;
  push_pending_polyline(p.pending.pending_polylines, 0x1F, with_handle(Polyline2D(), 0x1F));
  // The 3D vertex is third in the list, yet the line ends with three vertices whose third has x 3,
  // so the 3D vertex is dropped.
  p.pending.pending_vertices[0x1F] = {vertex_2d(0x20, 1), vertex_2d(0x21, 2), vertex(0x22, 9), vertex_2d(0x23, 3)};
  push_pending_polyline(p.pending.pending_polylines, 0x30, with_handle(PolyfaceMesh(), 0x30));
  // The mesh keeps its four 3D vertices and two faces but not the stray 2D vertex. The first
  // vertex's flags 0xC4 read back as 0xC0.
  p.pending.pending_vertices[0x30] = {vertex(0x31, 1, 0xC4), vertex(0x32, 2), vertex(0x33, 3), vertex(0x34, 4),
                                      face(0x35), face(0x36), vertex_2d(0x37, 0)};
  p.pending.seqend_handles[0x30] = 0x38;
  push_pending_polyline(p.pending.pending_polylines, 0x40, with_handle(PolygonMesh(), 0x40));
  // The vertex is filed on layer "Walls", but the mesh vertex reads back on layer "0", while its
  // handle and location come through.
  p.pending.pending_vertices[0x40] = {vertex(0x41, 5, 0x40, "Walls")};
  push_pending_polyline(p.pending.pending_polylines, 0x50, with_handle(Polyline3D(), 0x50));
  // A 3D polyline keeps its vertex and drops the face.
  p.pending.pending_vertices[0x50] = {vertex(0x51, 1), face(0x52)};
  p.finish();

  ASSERT_EQ(p.document.entities.size(), 4u);
  // The counter rises once per polyline, not once per record.
  EXPECT_EQ(p.records_read, 4u);
  const auto& line = p.document.find_entity(0x1F)->as<Polyline2D>();
  ASSERT_EQ(line.vertices.size(), 3u);
  EXPECT_EQ(line.vertices[2].location.x, 3.0);

  const auto& mesh = p.document.find_entity(0x30)->as<PolyfaceMesh>();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  ASSERT_EQ(mesh.faces.size(), 2u);
  EXPECT_EQ(mesh.vertices[0].flags, 0xC0);
  EXPECT_EQ(mesh.seqend_handle, std::optional<Handle>(0x38));

  const auto& grid = p.document.find_entity(0x40)->as<PolygonMesh>();
  ASSERT_EQ(grid.vertices.size(), 1u);
  EXPECT_EQ(grid.vertices[0].common.layer, "0");
  EXPECT_EQ(grid.vertices[0].common.handle, 0x41u);
  EXPECT_EQ(grid.vertices[0].location, (Vector3D{5, 1, 2}));

  EXPECT_EQ(p.document.find_entity(0x50)->as<Polyline3D>().vertices.size(), 1u);
  EXPECT_TRUE(p.pending.pending_polylines.empty());
}

// A polyface mesh takes its SEQEND only when records are filed under it.
TEST(PostPhaseTest, PolyfaceMeshWithoutRecordsKeepsNoSeqend) {
  Post p;
  push_pending_polyline(p.pending.pending_polylines, 0x30, with_handle(PolyfaceMesh(), 0x30));
  p.pending.seqend_handles[0x30] = 0x38;
  p.finish();
  EXPECT_EQ(p.document.find_entity(0x30)->as<PolyfaceMesh>().seqend_handle, std::nullopt);
}

TEST(PostPhaseTest, PolylineHandles) {
  struct Case {
    Handle handle;
    Handle next, seed;
    Handle expected_handle, expected_next, expected_seed;
  };
  // Each row is handle, next_handle and seed, then the expected handle, next and seed. Row 1:
  // handle 0 gets 0x180, the seed value rather than next_handle, and both move to 0x181. Row 3:
  // 0x90 is below next_handle, so nothing moves. Row 4: a seed of 0x200 already past 0x151 is
  // kept.
  const Case cases[] = {{0, 0x100, 0x180, 0x180, 0x181, 0x181},
                        {0x150, 0x100, 0x120, 0x150, 0x151, 0x151},
                        {0x90, 0x100, 0x120, 0x90, 0x100, 0x120},
                        {0x150, 0x100, 0x200, 0x150, 0x151, 0x200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    Post p;
    p.document.next_handle = c.next;
    p.document.header.handle_seed = c.seed;
    push_pending_polyline(p.pending.pending_polylines, c.handle, with_handle(Polyline2D(), c.handle));
    p.finish();
    EXPECT_EQ(p.document.entities.at(0)->get_handle(), c.expected_handle);
    EXPECT_EQ(p.document.next_handle, c.expected_next);
    EXPECT_EQ(p.document.header.handle_seed, c.expected_seed);
  }
  // A fresh handle skips the handles of the file.
  Post p;
  p.document.next_handle = 0x100;
  p.document.header.handle_seed = 0x100;
  // 0x100 and 0x101 are taken by the file, so the fresh handle comes out as 0x102.
  p.file_handles = {0x100, 0x101};
  push_pending_polyline(p.pending.pending_polylines, 0, Polyline2D());
  p.finish();
  EXPECT_EQ(p.document.entities.at(0)->get_handle(), 0x102u);
}

TEST(PostPhaseTest, InsertsTakeTheirAttributes) {
  Post p;
  p.document.add_entity(make_shared_entity(with_handle(Insert("Door", {}), 0x60)));
  p.document.add_entity(make_shared_entity(with_handle(Insert("Door", {}), 0x70)));
  p.document.add_entity(make_shared_entity(with_handle(Point(), 0x80)));
  p.pending.pending_attributes[0x60] = {Attrib("A", "1"), Attrib("B", "2")};
  p.pending.pending_attributes[0x80] = {Attrib("C", "3")};  // not an INSERT: dropped
  p.pending.seqend_handles[0x60] = 0x63;
  // 0x70 has a SEQEND but no attributes; it still takes the SEQEND, because attributes are parked
  // for other handles.
  p.pending.seqend_handles[0x70] = 0x71;
  attach_insert_attributes(p.document, p.pending);
  const auto& first = p.document.find_entity(0x60)->as<Insert>();
  ASSERT_EQ(first.attributes.size(), 2u);
  EXPECT_EQ(first.attributes[1].tag, "B");
  EXPECT_EQ(first.seqend_handle, std::optional<Handle>(0x63));
  const auto& second = p.document.find_entity(0x70)->as<Insert>();
  EXPECT_TRUE(second.attributes.empty());
  EXPECT_EQ(second.seqend_handle, std::optional<Handle>(0x71));
}

TEST(PostPhaseTest, NoAttributesParkedMeansNoSeqends) {
  Post p;
  p.document.add_entity(make_shared_entity(with_handle(Insert("Door", {}), 0x60)));
  // With the attribute map empty, the early return skips this SEQEND too.
  p.pending.seqend_handles[0x60] = 0x63;
  attach_insert_attributes(p.document, p.pending);
  EXPECT_EQ(p.document.find_entity(0x60)->as<Insert>().seqend_handle, std::nullopt);
}

}  // namespace
}  // namespace quillmar
