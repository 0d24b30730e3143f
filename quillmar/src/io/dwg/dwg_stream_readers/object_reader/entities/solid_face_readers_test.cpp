/*
 * Checks the SOLID/TRACE, 3DFACE and SHAPE readers by writing bodies with the test bit writer,
 * reading them back, comparing whole records and building entities. finish appends a sentinel BD
 * after each body, so reading it back afterwards proves the reader consumed exactly its own
 * fields. Solids and shapes are checked in every version, 3DFACE in three versions that cover both
 * of its layouts, and all three readers against records truncated at each cut.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/solid_face_readers.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;

// Written after each record's values: reading it back shows the reader took exactly its own.
constexpr double kSentinel = 4321.25;

RecordStreams finish(BitWriter& w, DwgVersion v) {
  // The sentinel must be the last value written to the main stream, after every body value, or the
  // check after reading fails.
  w.bd(kSentinel);
  return open_entity_record(w.finish_record(1), v);
}

TEST(SolidFaceReadersTest, SolidAndShapeInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    {
      BitWriter w = entity_writer(v);
      // Thickness, elevation, four 2D corners, then a non-default extrusion, in the order
      // read_solid_trace reads them.
      w.bt(0.5).bd(2.5).rd2({0, 0}).rd2({1, 0}).rd2({0, 1}).rd2({1, 1}).be({0.6, 0, 0.8});
      RecordStreams s = finish(w, v);
      const SolidTraceRecord r = read_solid_trace(s, kind_of(v));
      // Record equality checks every field at once.
      EXPECT_EQ(r, (SolidTraceRecord{0.5, 2.5, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, {0.6, 0, 0.8}}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
      const Solid solid = build_solid(r, {});
      for (const Vector3D& c : {solid.corner_1, solid.corner_2, solid.corner_3, solid.corner_4}) {
        EXPECT_EQ(c.z, 2.5);
      }
      EXPECT_EQ(solid.corner_2, (Vector3D{1, 0, 2.5}));
      EXPECT_FALSE(solid.is_trace);
      EXPECT_TRUE(build_trace(r, {}).is_trace);
    }
    {
      BitWriter w = entity_writer(v);
      // 0xFFFF as the shape number tests sign extension. The 0x1F handle is read from the handle
      // stream, so it does not come before the sentinel in the main stream.
      w.bd3({1, 2, 3}).bd(2).bd(0.5).bd(1).bd(0.1).bd(0.25).bs(0xFFFF).bd3({0, 0, 1}).handle(5, 0x1F);
      RecordStreams s = finish(w, v);
      const ShapeRecord r = read_shape(s, kind_of(v));
      EXPECT_EQ(r, (ShapeRecord{{1, 2, 3}, 2, 0.5, 1, 0.1, 0.25, -1, {0, 0, 1}, 0x1F}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
      const Shape shape = build_shape(r, {});
      EXPECT_EQ(shape.shape_number, -1);
      EXPECT_EQ(shape.shape_file_handle, std::optional<Handle>(0x1F));
      EXPECT_EQ(shape.size, 2.0);
      EXPECT_EQ(shape.thickness, 0.25);
    }
  }
}

TEST(SolidFaceReadersTest, FaceForms) {
  struct Case {
    std::string name;
    DwgVersion version;
    std::function<void(BitWriter&)> write;
    Face3DRecord expected;
  };
  const std::vector<Case> cases = {
      {"R13 twelve BD and the flags", DwgVersion::AC1012,
       [](BitWriter& w) { w.bd3({1, 2, 3}).bd3({4, 5, 6}).bd3({7, 8, 9}).bd3({1, 1, 1}).bs(0x010F); },
       {{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}}}, 0x010F}},
      {"R2000 z-is-zero and every DD repeating", DwgVersion::AC1015,
       [](BitWriter& w) {
         // The no-flags bit is false and the z-is-zero bit true, followed by the first corner's x
         // and y as raw doubles.
         w.b(false).b(true).rd(5).rd(6);
         // Nine values, one for each coordinate of corners two to four, which the expected record
         // shows all repeating their defaults.
         for (int i = 0; i < 9; ++i) w.bb(0);
         // The flags are present, because the no-flags bit was false.
         w.bs(3);
       },
       {{{{5, 6, 0}, {5, 6, 0}, {5, 6, 0}, {5, 6, 0}}}, 3}},
      {"R2004 without flags reads none", DwgVersion::AC1018,
       [](BitWriter& w) {
         // dd takes a value and the default the reader will pass: dd(4, 1) writes x=4 against the
         // first corner's x of 1.
         w.b(true).b(false).rd(1).rd(2).rd(3).dd(4, 1).dd(5, 2).dd(6, 3).dd(7, 4).dd(8, 5).dd(9, 6);
         // The last corner changes only z, giving (7, 8, 10). No BS follows, because the no-flags
         // bit is set.
         w.dd(7, 7).dd(8, 8).dd(10, 9);
       },
       {{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {7, 8, 10}}}, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w = entity_writer(c.version);
    c.write(w);
    RecordStreams s = finish(w, c.version);
    EXPECT_EQ(read_3dface(s, kind_of(c.version)), c.expected);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
  // The builder keeps only the low byte of 0x010F.
  const Face3D face = build_3dface({{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}}}, 0x010F}, {});
  EXPECT_EQ(face.invisible_edges, 0x0F);
  EXPECT_EQ(face.corner_4, (Vector3D{1, 1, 1}));
}

TEST(SolidFaceReadersTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    // Generic BD data and a handle give each of the three readers something to consume at every
    // cut.
    for (int i = 0; i < 16; ++i) w.bd(1.5 + i);
    w.handle(5, 0x1F);
    testing_support::for_each_cut(w.finish_record(1), v, [&](RecordStreams& s, std::size_t cut) {
      // The copies let the three readers start from the same cut, each advancing only its own
      // streams.
      RecordStreams copies[] = {s, s};
      read_solid_trace(s, kind_of(v));
      read_3dface(copies[0], kind_of(v));
      const ShapeRecord shape = read_shape(copies[1], kind_of(v));
      if (cut == 0) {
        // With nothing to read, the shape must equal a default-constructed record.
        EXPECT_EQ(shape, ShapeRecord{});
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
