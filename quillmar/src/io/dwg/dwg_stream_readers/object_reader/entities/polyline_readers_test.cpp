/*
 * Runs each polyline, vertex and face reader on records written with BitWriter for every DWG
 * version, then checks the builders and the vertex conversions on records made in code. Each read
 * is followed by reading a sentinel double, which proves the reader took exactly its own fields
 * and no more. The last test cuts a record short at every length and requires that a cut at zero
 * gives every reader its default record.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/polyline_readers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/curve_type.hpp"
#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;

// Written after every record body; reading it back unchanged shows the reader stopped at the right
// bit.
constexpr double kSentinel = 4321.25;
// A unit normal (0.36 + 0.64 = 1) other than a default, so a reader that skipped the normal would
// be caught.
const Vector3D kTilted{0.6, 0.0, 0.8};

// Every record is opened with type code 15, also vertices and faces; the readers take only the
// streams, so the type does not affect them.
RecordStreams finish(BitWriter& w, DwgVersion v) {
  w.bd(kSentinel);
  return open_entity_record(w.finish_record(15), v);
}

// The owned count exists only from AC1018, so older versions get nothing here and the reader must
// not look for it.
void write_owned_count(BitWriter& w, std::int32_t count) {
  if (w.version() >= DwgVersion::AC1018) w.bl(count);
}

TEST(PolylineReadersTest, PolylinesInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind kind = kind_of(v);
    {
      BitWriter w = entity_writer(v);
      // The 2D polyline fields in stream order: flags, curve type, start and end width, thickness,
      // elevation, normal.
      w.bs(0x0081).bs(6).bd(0.5).bd(0.75).bt(1.25).bd(3.5).be(kTilted);
      write_owned_count(w, 12);
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_polyline_2d(s, kind), (Polyline2DRecord{0x0081, 6, 0.5, 0.75, 1.25, 3.5, kTilted}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
    {
      BitWriter w = entity_writer(v);
      w.rc(5).rc(1);
      write_owned_count(w, 3);
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_polyline_3d(s, kind), (Polyline3DRecord{5, 1}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
    {
      BitWriter w = entity_writer(v);
      w.bs(8).bs(6);
      write_owned_count(w, 14);
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_polyface_mesh(s, kind), (PolyfaceMeshRecord{8, 6}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
    {
      BitWriter w = entity_writer(v);
      w.bs(0x0011).bs(8).bs(3).bs(4).bs(6).bs(7);
      write_owned_count(w, 12);
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_polygon_mesh(s, kind), (PolygonMeshRecord{0x0011, 8, 3, 4, 6, 7}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
  }
}

TEST(PolylineReadersTest, VerticesAndFacesInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind kind = kind_of(v);
    // The vertex id is written and read only from AC1024; older versions must read it back as 0.
    const bool has_id = v >= DwgVersion::AC1024;
    {
      BitWriter w = entity_writer(v);
      // Flags come first as a raw byte, then the position, start width, end width and bulge, then
      // the id, then the tangent direction.
      w.rc(0x09).bd3({1, 2, 3}).bd(0.25).bd(0.5).bd(-0.4);
      if (has_id) w.bl(77);
      w.bd(1.5);
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_vertex_2d(s, kind), (Vertex2DRecord{0, {1, 2, 3}, 0.25, 0.5, -0.4, 1.5, has_id ? 77 : 0, 0x09}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
    {
      // A negative start width stands for both widths; no end width is stored.
      BitWriter w = entity_writer(v);
      // The reader takes the magnitude of -0.5 for both widths and stores no end width, so the 0.1
      // that follows is read as the bulge and 0.2 as the tangent direction.
      w.rc(0).bd3({1, 2, 3}).bd(-0.5).bd(0.1);
      if (has_id) w.bl(-3);
      w.bd(0.2);
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_vertex_2d(s, kind), (Vertex2DRecord{0, {1, 2, 3}, 0.5, 0.5, 0.1, 0.2, has_id ? -3 : 0, 0}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
    {
      BitWriter w = entity_writer(v);
      w.rc(0xC0).bd3({4, 5, 6});
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_vertex_3d(s), (VertexRecord{0, {4, 5, 6}, 0xC0}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
    {
      BitWriter w = entity_writer(v);
      // -2 is written as 0xFFFE and must come back as the signed index -2, since face indices are
      // kept as int16.
      w.bs(1).bs(static_cast<std::uint16_t>(-2)).bs(3).bs(0);
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_pface_face(s), (FaceRecord{0, {1, -2, 3, 0}}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
  }
}

TEST(PolylineReadersTest, BuildingThePolylines) {
  EntityCommon common;
  common.handle = 0x70;
  common.layer = "PIPES";
  struct CurveCase {
    std::uint16_t code;
    CurveType type;
  };
  // Only codes 5, 6 and 8 name a curve; 0, 7, 9 and 0xFFFF all become None.
  const CurveCase curves[] = {{0, CurveType::None},  {5, CurveType::QuadraticBSpline}, {6, CurveType::CubicBSpline},
                              {7, CurveType::None},  {8, CurveType::Bezier},           {9, CurveType::None},
                              {0xFFFF, CurveType::None}};
  for (const CurveCase& c : curves) {
    SCOPED_TRACE(c.code);
    const Polyline2D p2 = build_polyline_2d({0x0081, c.code, 0.5, 0.75, 1.25, 3.5, kTilted}, common);
    EXPECT_EQ(p2.get_common(), common);
    EXPECT_EQ(p2.curve_type, c.type);
    EXPECT_EQ(p2.flags, 0x0081);
    EXPECT_EQ(p2.start_width, 0.5);
    EXPECT_EQ(p2.end_width, 0.75);
    EXPECT_EQ(p2.thickness, 1.25);
    EXPECT_EQ(p2.elevation, 3.5);
    EXPECT_EQ(p2.normal, kTilted);
    EXPECT_TRUE(p2.vertices.empty());

    // The code is cut to a byte, so 0xFFFF becomes 0xFF; spline_fit is set for any non-zero byte,
    // and bit 0 of 0x03 makes it closed.
    const Polyline3D p3 = build_polyline_3d({static_cast<std::uint8_t>(c.code), 0x03}, common);
    EXPECT_EQ(p3.get_common(), common);
    EXPECT_EQ(p3.curve_type, c.type);
    EXPECT_EQ(p3.spline_fit, (c.code & 0xFF) != 0);
    EXPECT_TRUE(p3.closed);

    // Flags 0xFFFF come out as 0x00B7, the only bits a polygon mesh keeps.
    const PolygonMesh grid = build_polygon_mesh({0xFFFF, c.code, 3, 4, 6, 7}, common);
    EXPECT_EQ(grid.get_common(), common);
    EXPECT_EQ(grid.smooth_surface_type, c.type);
    EXPECT_EQ(grid.flags, 0x00B7);
    EXPECT_EQ(grid.m_vertex_count, 3);
    EXPECT_EQ(grid.n_vertex_count, 4);
    EXPECT_EQ(grid.m_density, 6);
    EXPECT_EQ(grid.n_density, 7);
  }
  // 0x02 leaves bit 0 clear, so the polyline is open, and default common data are accepted.
  const Polyline3D open_plain = build_polyline_3d({0, 0x02}, {});
  EXPECT_FALSE(open_plain.spline_fit);
  EXPECT_FALSE(open_plain.closed);
  EXPECT_EQ(open_plain.curve_type, CurveType::None);

  const PolyfaceMesh mesh = build_polyface_mesh({8, 6}, common);
  EXPECT_EQ(mesh.get_common(), common);
  // The mesh gets flags 64 whatever the record holds; its vertex and face counts are dropped.
  EXPECT_EQ(mesh.flags, 64);
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.faces.empty());
}

TEST(PolylineReadersTest, VertexConversions) {
  EntityCommon common;
  common.handle = 0x81;
  common.layer = "MESH";
  common.color = Color::index(3);

  const Polyline2DVertex v2 = to_polyline_2d_vertex({0x81, {1, 2, 3}, 0.25, 0.5, -0.4, 1.5, 7, 0x09});
  EXPECT_EQ(v2, (Polyline2DVertex{{1, 2, 3}, 0.25, 0.5, -0.4, 1.5, 7, 0x09}));

  // Unlike the 2D vertex, the 3D vertex keeps the handle 0x82 and all eight flag bits.
  const Polyline3DVertex v3 = to_polyline_3d_vertex({0x82, {4, 5, 6}, 0xFF});
  EXPECT_EQ(v3, (Polyline3DVertex{0x82, {4, 5, 6}, 0xFF}));

  const PolyfaceVertex pv = to_polyface_vertex(common, {0x81, {4, 5, 6}, 0xC4});
  EXPECT_EQ(pv.common, common);
  EXPECT_EQ(pv.location, (Vector3D{4, 5, 6}));
  // 0xC4 without bit value 4 is 0xC0; the widths, bulge and id stay zero.
  EXPECT_EQ(pv.flags, 0xC0);  // bit value 4 cleared
  EXPECT_EQ(pv.start_width, 0.0);
  EXPECT_EQ(pv.bulge, 0.0);
  EXPECT_EQ(pv.id, 0);

  const PolyfaceFace face = to_polyface_face(common, {0x90, {1, -2, 3, 0}});
  EXPECT_EQ(face.common, common);
  EXPECT_EQ(face.vertex_indices, (std::array<std::int16_t, 4>{1, -2, 3, 0}));

  // The handle moves into default common data, so the layer is "0", and the flags 0x40 are not
  // kept.
  const PolygonMeshVertex gv = to_polygon_mesh_vertex({0x83, {7, 8, 9}, 0x40});
  EntityCommon expected;
  expected.handle = 0x83;
  EXPECT_EQ(gv.common, expected);
  EXPECT_EQ(gv.common.layer, "0");
  EXPECT_EQ(gv.location, (Vector3D{7, 8, 9}));
  EXPECT_EQ(gv.flags, 0);
}

// For cuts past zero the results are not compared; the readers only have to return.
TEST(PolylineReadersTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind kind = kind_of(v);
    BitWriter w = entity_writer(v);
    w.bs(0x0081).bs(6).bd(0.5).bd(0.75).bt(1.25).bd(3.5).be(kTilted).bl(12).bd(1).bd(2).bd(3).bd(4);
    testing_support::for_each_cut(w.finish_record(15), v, [&](RecordStreams& s, std::size_t cut) {
      // Six copies let each reader start at the record's first field; the 2D polyline reader uses
      // s itself.
      RecordStreams c[] = {s, s, s, s, s, s};
      const Polyline2DRecord p2 = read_polyline_2d(s, kind);
      const Polyline3DRecord p3 = read_polyline_3d(c[0], kind);
      const PolyfaceMeshRecord pf = read_polyface_mesh(c[1], kind);
      const PolygonMeshRecord pm = read_polygon_mesh(c[2], kind);
      const Vertex2DRecord v2 = read_vertex_2d(c[3], kind);
      const VertexRecord v3 = read_vertex_3d(c[4]);
      const FaceRecord f = read_pface_face(c[5]);
      if (cut == 0) {
        EXPECT_EQ(p2, Polyline2DRecord{});
        EXPECT_EQ(p3, Polyline3DRecord{});
        EXPECT_EQ(pf, PolyfaceMeshRecord{});
        EXPECT_EQ(pm, PolygonMeshRecord{});
        EXPECT_EQ(v2, Vertex2DRecord{});
        EXPECT_EQ(v3, VertexRecord{});
        EXPECT_EQ(f, FaceRecord{});
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
