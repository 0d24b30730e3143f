/*
 * Tests read_lwpolyline and build_lwpolyline on records that write_lwpolyline writes in the
 * reader's layout: the flag word, the optional width, elevation, thickness and normal, the counts,
 * the points, then the bulges, ids and widths. Most tests write a sentinel BD after the record and
 * read it back, which proves the reader stopped exactly where its data ended. The cases cover
 * every version, both point forms, the count cap, counts larger than the data, flag decoding in
 * build_lwpolyline, and truncated records.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/lwpolyline_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;

// Read back after the reader: any list read short or long moves the stream, and the value no
// longer matches.
constexpr double kSentinel = 4321.25;

// An LWPOLYLINE as stored: the flag word says which parts follow; each list is written with its
// own count unless a count is forced.
struct LwInput {
  std::uint16_t flags = 0;
  double constant_width = 0, elevation = 0, thickness = 0;
  Vector3D normal{0, 0, 1};
  std::vector<Vector2D> points{};
  std::vector<double> bulges{};
  std::vector<std::int32_t> ids{};
  std::vector<std::pair<double, double>> widths{};
  std::optional<std::int32_t> point_count{}, bulge_count{}, id_count{}, width_count{};
};

// The flag bits match the reader's: 0x4 width, 0x8 elevation, 0x2 thickness, 0x1 normal, 0x10
// bulges, 0x400 ids, 0x20 widths. Fields are written in the same order in which the reader tests
// those bits.
void write_lw(BitWriter& w, const LwInput& in, bool raw_points = false) {
  w.bs(in.flags);
  if (in.flags & 0x4) w.bd(in.constant_width);
  if (in.flags & 0x8) w.bd(in.elevation);
  if (in.flags & 0x2) w.bd(in.thickness);
  if (in.flags & 0x1) w.bd(in.normal.x).bd(in.normal.y).bd(in.normal.z);
  w.bl(in.point_count.value_or(static_cast<std::int32_t>(in.points.size())));
  if (in.flags & 0x10) w.bl(in.bulge_count.value_or(static_cast<std::int32_t>(in.bulges.size())));
  if (in.flags & 0x400) w.bl(in.id_count.value_or(static_cast<std::int32_t>(in.ids.size())));
  if (in.flags & 0x20) w.bl(in.width_count.value_or(static_cast<std::int32_t>(in.widths.size())));
  // From AC1015 on, points after the first are written as DD against the previous point's
  // coordinate. raw_points forces plain RD pairs.
  const bool compressed = w.version() >= DwgVersion::AC1015 && !raw_points;
  for (std::size_t i = 0; i < in.points.size(); ++i) {
    if (compressed && i > 0) {
      w.dd(in.points[i].x, in.points[i - 1].x).dd(in.points[i].y, in.points[i - 1].y);
    } else {
      w.rd(in.points[i].x).rd(in.points[i].y);
    }
  }
  for (double b : in.bulges) w.bd(b);
  for (std::int32_t id : in.ids) w.bl(id);
  for (const auto& [start, end] : in.widths) w.bd(start).bd(end);
}

// The arguments are in LwPolylineVertex's order: location, bulge, start width, end width, id.
LwPolylineVertex vertex(double x, double y, double bulge = 0, double start = 0, double end = 0, std::int32_t id = 0) {
  return {{x, y}, bulge, start, end, id};
}

const std::vector<Vector2D> kTriangle = {{0, 0}, {10, 0}, {10, 5}};

TEST(LwPolylineReaderTest, RecordsInEveryVersion) {
  struct Case {
    std::string name;
    LwInput input;
    LwPolylineRecord expected;
  };
  // In "every part" the flag word is 0x0400|0x0200|0x0100|0x3F = 0x073F and is stored back
  // unchanged. In "five bulges" only three are written, and only three are read because n is 3, so
  // the widths still line up. In "negative point count" the clamp gives no points and no bulges,
  // yet both ids are read so the sentinel follows them.
  const std::vector<Case> cases = {
      {"closed, nothing else", {.flags = 0x0200, .points = kTriangle},
       {{vertex(0, 0), vertex(10, 0), vertex(10, 5)}, 0, 0, 0, {0, 0, 1}, 0x0200}},
      {"every part",
       {.flags = 0x0400 | 0x0200 | 0x0100 | 0x3F,
        .constant_width = 0.5, .elevation = 2, .thickness = 3, .normal = {0.6, 0, 0.8},
        .points = kTriangle, .bulges = {0.25, -1, 0}, .ids = {7, 8, 9}, .widths = {{1, 2}, {3, 4}, {5, 6}}},
       {{vertex(0, 0, 0.25, 1, 2, 7), vertex(10, 0, -1, 3, 4, 8), vertex(10, 5, 0, 5, 6, 9)},
        0.5, 2, 3, {0.6, 0, 0.8}, 0x073F}},
      {"five bulges for three points: two are never read",
       {.flags = 0x10 | 0x20, .points = kTriangle, .bulges = {1, 2, 3}, .widths = {{1, 1}, {2, 2}, {3, 3}},
        .bulge_count = 5},
       {{vertex(0, 0, 1, 1, 1), vertex(10, 0, 2, 2, 2), vertex(10, 5, 3, 3, 3)}, 0, 0, 0, {0, 0, 1}, 0x30}},
      {"five ids for three points: all read, three kept",
       {.flags = 0x400 | 0x20, .points = kTriangle, .ids = {1, 2, 3, 4, 5}, .widths = {{1, 1}, {2, 2}, {3, 3}}},
       {{vertex(0, 0, 0, 1, 1, 1), vertex(10, 0, 0, 2, 2, 2), vertex(10, 5, 0, 3, 3, 3)}, 0, 0, 0, {0, 0, 1}, 0x420}},
      {"fewer bulges and widths than points", {.flags = 0x30, .points = kTriangle, .bulges = {0.5}, .widths = {{1, 2}}},
       {{vertex(0, 0, 0.5, 1, 2), vertex(10, 0), vertex(10, 5)}, 0, 0, 0, {0, 0, 1}, 0x30}},
      {"repeated coordinates", {.points = {{1, 1}, {1, 1}, {2, 1}, {2, 2}}},
       {{vertex(1, 1), vertex(1, 1), vertex(2, 1), vertex(2, 2)}, 0, 0, 0, {0, 0, 1}, 0}},
      {"negative point count: ids still read",
       {.flags = 0x410, .bulges = {}, .ids = {4, 5}, .point_count = -3, .bulge_count = 2},
       {{}, 0, 0, 0, {0, 0, 1}, 0x410}},
      {"no points", {}, {{}, 0, 0, 0, {0, 0, 1}, 0}},
  };
  for (const DwgVersion v : kAllDwgVersions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << version_name(v) << ": " << c.name);
      BitWriter w = entity_writer(v);
      write_lw(w, c.input);
      // Everything the reader must consume comes before this value, including ids it drops.
      w.bd(kSentinel);
      RecordStreams s = open_entity_record(w.finish_record(77), v);
      EXPECT_EQ(read_lwpolyline(s, kind_of(v), false), c.expected);
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
  }
}

TEST(LwPolylineReaderTest, PointForms) {
  // R2000: a DD of code 00 repeats the previous point's coordinate.
  {
    BitWriter w = entity_writer(DwgVersion::AC1015);
    // Trace: the count is 3 and the first point is raw (1.5, 2.5). For the second point, bb(0)
    // repeats x = 1.5 and y is 7. For the third, x is 9 and bb(0) repeats y = 7, which gives the
    // three vertices below.
    w.bs(0).bl(3).rd(1.5).rd(2.5).bb(0).dd(7, 2.5).dd(9, 1.5).bb(0).bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(77), DwgVersion::AC1015);
    const LwPolylineRecord r = read_lwpolyline(s, StreamReaderKind::AC15, false);
    EXPECT_EQ(r.vertices, (std::vector<LwPolylineVertex>{vertex(1.5, 2.5), vertex(1.5, 7), vertex(9, 7)}));
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
  // Raw points on request (embedded entity data), whatever the file.
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    // With raw_points set, both writer and reader use RD pairs even in versions that would
    // compress the points.
    write_lw(w, {.points = kTriangle}, true);
    w.bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(77), v);
    const LwPolylineRecord r = read_lwpolyline(s, kind_of(v), true);
    EXPECT_EQ(r.vertices, (std::vector<LwPolylineVertex>{vertex(0, 0), vertex(10, 0), vertex(10, 5)}));
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

// The stored count 100001 is clamped to 100000 before anything else. Only the first point is raw
// (1, 2), and each later point is two bb(0) codes that repeat it, so the last vertex is still (1,
// 2). Since n equals the clamped count, nothing is skipped and the sentinel follows.
TEST(LwPolylineReaderTest, CountsAreCapped) {
  // 100001 points stored as a count: 100000 are read, then the next field follows.
  BitWriter w = entity_writer(DwgVersion::AC1018);
  w.bs(0).bl(100001).rd(1).rd(2);
  for (int i = 1; i < 100000; ++i) w.bb(0).bb(0);
  w.bd(kSentinel);
  RecordStreams s = open_entity_record(w.finish_record(77), DwgVersion::AC1018);
  const LwPolylineRecord r = read_lwpolyline(s, StreamReaderKind::AC18, false);
  ASSERT_EQ(r.vertices.size(), 100000u);
  EXPECT_EQ(r.vertices.back(), vertex(1, 2));
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
}

// Flags 0x420 announce ids and widths, so three counts of 100000 (points, ids, widths) come before
// a single raw point. items_in_data stops n where the few bits left end, and skip_to_end follows.
// The id loop then breaks at the end, and every width reads as zero.
TEST(LwPolylineReaderTest, CountsBeyondTheRecordMakeNoEmptyVertices) {
  // A few bytes claiming 100000 points: the points that would lie wholly past the end of the
  // record are not made, and what follows reads as zeros.
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    w.bs(0x420).bl(100000).bl(100000).bl(100000).rd(1).rd(2);
    RecordStreams s = open_entity_record(w.finish_record(77), v);
    const LwPolylineRecord r = read_lwpolyline(s, kind_of(v), false);
    ASSERT_FALSE(r.vertices.empty());
    EXPECT_LT(r.vertices.size(), 200u);
    EXPECT_EQ(r.vertices[0].location, (Vector2D{1, 2}));
    for (std::size_t i = 1; i < r.vertices.size(); ++i) EXPECT_EQ(r.vertices[i].start_width, 0.0);
    // After skip_to_end every read returns zero, so the sentinel position reads 0.0.
    EXPECT_EQ(s.main.read_bit_double(), 0.0);
  }
}

TEST(LwPolylineReaderTest, BuildTheEntity) {
  EntityCommon common;
  common.handle = 0x61;
  common.layer = "PLINES";
  struct Case {
    std::int16_t flags;
    bool closed;
    bool plinegen;
  };
  // 0xFCFF has every bit set except 0x100 and 0x200, so both are false. -1 sets all bits, showing
  // that the sign of the stored int16 does not change the result once it is cast back to uint16.
  for (const Case& c : {Case{0x0200, true, false}, Case{0x0100, false, true}, Case{0x0300, true, true},
                        Case{static_cast<std::int16_t>(0xFCFF), false, false}, Case{-1, true, true}}) {
    SCOPED_TRACE(c.flags);
    LwPolylineRecord record{{vertex(0, 0, 0.5, 1, 2, 7), vertex(10, 0)}, 0.5, 2, 3, {0.6, 0, 0.8}, c.flags};
    const LwPolyline p = build_lwpolyline(record, common);
    EXPECT_EQ(p.get_common(), common);
    EXPECT_EQ(p.vertices, record.vertices);
    EXPECT_EQ(p.constant_width, 0.5);
    EXPECT_EQ(p.elevation, 2);
    EXPECT_EQ(p.thickness, 3);
    EXPECT_EQ(p.normal, (Vector3D{0.6, 0, 0.8}));
    EXPECT_EQ(p.closed, c.closed);
    EXPECT_EQ(p.plinegen, c.plinegen);
  }
}

// Cut 0 reads a flag word of 0 and a point count of 0, which gives a default record with normal
// (0, 0, 1). A point count of 3 means no cut can make more than three vertices.
TEST(LwPolylineReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    write_lw(w, {.flags = 0x073F, .constant_width = 0.5, .elevation = 2, .thickness = 3, .normal = {0.6, 0, 0.8},
                 .points = kTriangle, .bulges = {0.25, -1, 0}, .ids = {7, 8, 9}, .widths = {{1, 2}, {3, 4}, {5, 6}}});
    testing_support::for_each_cut(w.finish_record(77), v, [&](RecordStreams& s, std::size_t cut) {
      const LwPolylineRecord r = read_lwpolyline(s, kind_of(v), false);
      EXPECT_LE(r.vertices.size(), 3u);
      if (cut == 0) {
        EXPECT_EQ(r, LwPolylineRecord{});
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
