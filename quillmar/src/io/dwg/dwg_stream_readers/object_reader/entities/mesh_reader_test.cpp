/*
 * Tests read_mesh on records written by the shared write_mesh_body helper, whose default body
 * gives the four kSquare vertices, version 2, blend crease set and subdivision level 3.
 * collect_mesh_edges and build_mesh are also tested directly. The face-list cases check which
 * faces are kept and that the edges, creases and final count read after the list still match what
 * was written. Other tests cover the face and index caps, data that ends right after the face-list
 * count, oversized entry counts, short records with huge counts, and truncation at every point.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/mesh_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "layout_entity_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::open_entity_record;

using Edge = std::array<std::int32_t, 2>;
using Faces = std::vector<std::vector<std::int32_t>>;

const std::vector<Vector3D> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

using MeshInput = testing_support::MeshBody;
constexpr std::int32_t kOverridden = testing_support::kMeshOverriddenCount;

BitWriter write_mesh(DwgVersion v, const MeshInput& in) {
  BitWriter w = entity_writer(v);
  testing_support::write_mesh_body(w, in);
  return w;
}

MeshRecord read(const BitWriter& w, DwgVersion v) {
  RecordStreams s = open_entity_record(w.finish_record(0x1F6), v);
  return read_mesh(s);
}

TEST(MeshReaderTest, FaceLists) {
  struct Case {
    std::string name;
    std::vector<std::int32_t> entries;
    Faces faces;
  };
  // Traces: in "two vertices", a size below 3 is dropped, but its indices are still read. In "an
  // index equal to the vertex count", 4 is not below 4. In "a count past the entries left", the
  // first face consumes 4 of 9 entries, and then 9 exceeds the 4 left. In "a negative count", -1
  // ends the list and the four entries after it are read and dropped.
  const Case cases[] = {
      {"two triangles", {3, 0, 1, 2, 3, 1, 2, 3}, {{0, 1, 2}, {1, 2, 3}}},
      {"a quad and a zero count between", {4, 0, 1, 2, 3, 0, 3, 1, 2, 3}, {{0, 1, 2, 3}, {1, 2, 3}}},
      {"two vertices are read and dropped", {2, 0, 1, 3, 0, 1, 2}, {{0, 1, 2}}},
      {"more vertices than the mesh has", {5, 0, 1, 2, 3, 0, 3, 0, 1, 2}, {{0, 1, 2}}},
      {"an index equal to the vertex count", {3, 0, 1, 4, 3, 1, 2, 3}, {{1, 2, 3}}},
      {"a negative index", {3, 0, -1, 2, 3, 1, 2, 3}, {{1, 2, 3}}},
      {"a count past the entries left ends the list", {3, 0, 1, 2, 9, 0, 1, 2, 3}, {{0, 1, 2}}},
      {"a negative count ends the list", {-1, 3, 0, 1, 2}, {}},
  };
  for (const DwgVersion v : kAllDwgVersions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " " + std::string(version_name(v)));
      // The edges after the list are read where the list's entry count says it ends.
      const MeshRecord r = read(write_mesh(v, {.entries = c.entries, .edges = {{0, 1}}, .creases = {0.5}}), v);
      EXPECT_EQ(r.version, 2);
      EXPECT_TRUE(r.blend_crease);
      EXPECT_EQ(r.subdivision_level, 3u);
      EXPECT_EQ(r.vertices, kSquare);
      EXPECT_EQ(r.faces, c.faces);
      EXPECT_EQ(r.edges, (std::vector<Edge>{{0, 1}}));
      EXPECT_EQ(r.creases, (std::vector<double>{0.5}));
      EXPECT_EQ(r.overridden_subentity_count, static_cast<std::uint32_t>(kOverridden));
    }
  }
}

TEST(MeshReaderTest, FaceListLimits) {
  const DwgVersion v = DwgVersion::AC1018;
  {
    // 250,001 triangles: the last one is read and dropped.
    std::vector<std::int32_t> entries;
    // This writes 1000004 entries. Only the face cap stops the 250001st triangle, which is read
    // and dropped, so the edge after the list still reads as {2, 3}.
    for (int i = 0; i < 250001; ++i) entries.insert(entries.end(), {3, 0, 1, 2});
    const MeshRecord r = read(write_mesh(v, {.entries = entries, .edges = {{2, 3}}}), v);
    EXPECT_EQ(r.faces.size(), kMaxMeshFaces);
    EXPECT_EQ(r.edges, (std::vector<Edge>{{2, 3}}));
  }
  {
    // Faces of five vertices: the 200,001st would pass 1,000,000 indices.
    std::vector<std::int32_t> entries;
    // 200000 faces of five indices reach exactly 1000000 indices, and the next face would make
    // 1000005. The fifth vertex is added because a face larger than the vertex count would be
    // dropped for that reason instead.
    for (int i = 0; i < 200001; ++i) entries.insert(entries.end(), {5, 0, 1, 2, 3, 4});
    MeshInput in{.entries = entries, .edges = {{2, 3}}};
    in.vertices.push_back({2, 2, 2});
    const MeshRecord r = read(write_mesh(v, in), v);
    EXPECT_EQ(r.faces.size(), 200000u);
    EXPECT_EQ(r.edges, (std::vector<Edge>{{2, 3}}));
  }
  {
    // The data ends four bits after the face-list count: no face is read, and the two BL zeros
    // there are the edge and crease counts.
    BitWriter w = entity_writer(DwgVersion::AC1015);
    // The fields are version 2, the blend bit, subdivision level 3, a vertex count of 0 and 5 face
    // entries, then four bits. With left at 4, below 5, read_faces returns before reading any
    // entry.
    w.bs(2).b(true).bl(3).bl(0).bl(5).bits(0b1010, 4);
    RecordStreams s = open_entity_record(w.finish_record(0x1F6), DwgVersion::AC1015);
    const MeshRecord r = read_mesh(s);
    EXPECT_TRUE(r.faces.empty() && r.edges.empty() && r.creases.empty());
  }
  {
    // An entry count beyond what the record can hold is cut to it.
    const MeshRecord r = read(write_mesh(v, {.entries = {3, 0, 1, 2}, .entry_count = 1000000}), v);
    EXPECT_EQ(r.faces, (Faces{{0, 1, 2}}));
  }
}

// Counts of 100000 in a record of under 50 bytes make no more items than the record can start.
TEST(MeshReaderTest, CountsBeyondAShortRecord) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    struct Case {
      std::string name;
      MeshInput input;
    };
    const Case cases[] = {
        {"vertices", {.vertices = {{1, 2, 3}}, .vertex_count = 100000}},
        {"edges", {.edges = {{0, 1}}, .edge_count = 100000}},
        {"creases", {.creases = {0.5}, .crease_count = 100000}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const BitWriter w = write_mesh(v, c.input);
      const testing_support::WrittenRecord record = w.finish_record(0x1F6);
      // This guards the premise: the record has to stay short for the counts of 100000 to be far
      // larger than the data.
      ASSERT_LE(record.body.size(), 48u);
      const auto started = std::chrono::steady_clock::now();
      RecordStreams s = open_entity_record(record, v);
      const MeshRecord r = read_mesh(s);
      // The time limit catches a reader that works through all 100000 stored items instead of the
      // few that the data can start.
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
      // Every item takes at least two bits, so the record's bits divided by two bound the items
      // made.
      const std::size_t most = record.body.size() * 8 / 2;
      EXPECT_LE(r.vertices.size() + r.edges.size() + r.creases.size(), most);
      // The one item actually written lies inside the data, so it must be kept.
      EXPECT_GE(r.vertices.size() + r.edges.size() + r.creases.size(), 1u);
    }
  }
}

TEST(MeshReaderTest, EdgesTakeTheCreasesByPosition) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string name;
    std::vector<Edge> edges;
    std::vector<double> creases;
    std::vector<std::optional<double>> expected;
  };
  const Case cases[] = {
      {"one crease for three edges", {{0, 1}, {1, 2}, {2, 3}}, {0.5}, {0.5, std::nullopt, std::nullopt}},
      {"a crease of 0 is none", {{0, 1}, {1, 2}}, {0.0, 2.0}, {std::nullopt, 2.0}},
      {"more creases than edges", {{0, 1}}, {1, 2, 3}, {1.0}},
      {"no creases", {{0, 1}}, {}, {std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MeshEdge> edges = collect_mesh_edges(c.edges, c.creases);
    ASSERT_EQ(edges.size(), c.edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
      EXPECT_EQ(edges[i].start, c.edges[i][0]);
      EXPECT_EQ(edges[i].end, c.edges[i][1]);
      EXPECT_EQ(edges[i].crease, c.expected[i]);
    }
  }
  // A NaN crease is not 0 and is kept.
  const std::vector<MeshEdge> with_nan = collect_mesh_edges({{0, 1}}, {nan});
  ASSERT_TRUE(with_nan[0].crease.has_value());
  EXPECT_TRUE(std::isnan(*with_nan[0].crease));
  // Ten edges and twenty creases keep ten edges.
  EXPECT_EQ(collect_mesh_edges(std::vector<Edge>(10, Edge{0, 1}), std::vector<double>(20, 1.0)).size(), 10u);
}

TEST(MeshReaderTest, BuildTheEntity) {
  EntityCommon common;
  common.handle = 0x77;
  common.layer = "MESHES";
  MeshRecord record;
  // 0xFFFE is expected to come out as version -2, and 0xFFFFFFFF as an extra value of -1. The face
  // -1 and the edge end -2 pass through unchecked, because build_mesh does not validate them.
  record.version = 0xFFFE;
  record.blend_crease = false;
  record.subdivision_level = 2;
  record.vertices = kSquare;
  record.faces = {{0, 1, 2}, {-1, 3, 2}};
  record.edges = {{0, 1}, {1, -2}};
  record.creases = {0.25};
  record.overridden_subentity_count = 0xFFFFFFFF;
  const Mesh m = build_mesh(record, common);
  EXPECT_EQ(m.get_common(), common);
  EXPECT_EQ(m.version, -2);
  EXPECT_FALSE(m.blend_crease);
  EXPECT_EQ(m.subdivision_level, 2);
  EXPECT_EQ(m.vertices, kSquare);
  EXPECT_EQ(m.faces, (std::vector<std::vector<std::int64_t>>{{0, 1, 2}, {-1, 3, 2}}));
  // MeshEdge is initialised as crease, start, end. The second edge has no crease because the list
  // holds one.
  EXPECT_EQ(m.edges, (std::vector<MeshEdge>{{0.25, 0, 1}, {std::nullopt, 1, -2}}));
  EXPECT_EQ(m.extra_value, -1);
}

TEST(MeshReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // There are two faces, a triangle and a quad, with two edges and two creases, so every part of
    // the record has something that a cut can remove.
    const MeshInput in{.entries = {3, 0, 1, 2, 4, 0, 1, 2, 3}, .edges = {{0, 1}, {1, 2}}, .creases = {0.5, 0.25}};
    testing_support::for_each_cut(write_mesh(v, in).finish_record(0x1F6), v, [&](RecordStreams& s, std::size_t cut) {
      const MeshRecord r = read_mesh(s);
      EXPECT_LE(r.vertices.size(), 4u);
      EXPECT_LE(r.faces.size(), 2u);
      for (const auto& face : r.faces) {
        // A face is kept only when each of its indices is below the size of the vertex list
        // already read, so no cut can leave a face pointing past the vertices.
        for (const std::int32_t index : face) EXPECT_LT(static_cast<std::size_t>(index), r.vertices.size());
      }
      if (cut == 0) {
        EXPECT_TRUE(r.vertices.empty() && r.faces.empty() && r.edges.empty());
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
