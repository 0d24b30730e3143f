/*
 * Checks the curve readers by writing records with the test BitWriter for each DWG version,
 * reading them back and comparing whole record structs. A trailing sentinel is then read to show
 * that each reader consumed exactly its own fields. Line records get a table of cases covering the
 * six-BD and compact forms. The builders are checked to copy every value and the common data, ray
 * and xline directions are checked for normalising, and truncated records are checked to read as
 * default records.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/curve_readers.hpp"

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

// A unit normal (0.36 + 0.64 = 1) that is not the default direction, so the extrusion cannot use
// its default form and the full value is exercised.
const Vector3D kTilted{0.6, 0.0, 0.8};
// The default extrusion direction, which lets R2000 and later streams write the short form.
const Vector3D kUp{0.0, 0.0, 1.0};

// Appends the sentinel and closes the record, so every test reads its own fields followed by
// exactly one BD of 4321.25.
RecordStreams finish(BitWriter& w, DwgVersion v) {
  w.bd(kSentinel);
  return open_entity_record(w.finish_record(1), v);
}

TEST(CurveReadersTest, PointCircleArcEllipseAndRayReadEveryFieldInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // The stream-reader kind that the file version implies, so each reader sees the layout its
    // version writes.
    const StreamReaderKind kind = kind_of(v);
    // Thickness and normal both with their defaults (one bit each from R2000) and without.
    for (const auto& [thickness, normal] : {std::pair{0.0, kUp}, std::pair{1.5, kTilted}}) {
      {
        BitWriter w = entity_writer(v);
        // Written in the order read_point reads: location, thickness, normal, then x-axis angle.
        w.bd3({1, 2, 3}).bt(thickness).be(normal).bd(0.25);
        RecordStreams s = finish(w, v);
        EXPECT_EQ(read_point(s, kind), (PointRecord{{1, 2, 3}, thickness, normal, 0.25}));
        // Reading the sentinel back shows that read_point stopped at the end of its four fields.
        EXPECT_EQ(s.main.read_bit_double(), kSentinel);
      }
      {
        BitWriter w = entity_writer(v);
        w.bd3({4, 5, 6}).bd(7.5).bt(thickness).be(normal);
        RecordStreams s = finish(w, v);
        EXPECT_EQ(read_circle(s, kind), (CircleRecord{{4, 5, 6}, 7.5, thickness, normal}));
        EXPECT_EQ(s.main.read_bit_double(), kSentinel);
      }
      {
        BitWriter w = entity_writer(v);
        // The circle layout with the start and end angles appended.
        w.bd3({4, 5, 6}).bd(7.5).bt(thickness).be(normal).bd(0.5).bd(3.0);
        RecordStreams s = finish(w, v);
        EXPECT_EQ(read_arc(s, kind), (ArcRecord{{4, 5, 6}, 7.5, thickness, normal, 0.5, 3.0}));
        EXPECT_EQ(s.main.read_bit_double(), kSentinel);
      }
    }
    {
      // The ellipse normal is three BD even when it is (0, 0, 1).
      BitWriter w = entity_writer(v);
      // Three full 3BD values, then the ratio and the two parameters. A reader that took the short
      // extrusion form here would be misaligned and miss the sentinel.
      w.bd3({1, 1, 0}).bd3({2, 0, 0}).bd3(kUp).bd(0.5).bd(0.0).bd(6.0);
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_ellipse(s, kind), (EllipseRecord{{1, 1, 0}, {2, 0, 0}, kUp, 0.5, 0.0, 6.0}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
    {
      BitWriter w = entity_writer(v);
      // The direction (0, 3, 4) is stored unnormalised, and the record must keep it exactly as
      // stored.
      w.bd3({1, 2, 3}).bd3({0, 3, 4});
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_ray_xline(s, kind), (RayXLineRecord{{1, 2, 3}, {0, 3, 4}}));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
  }
}

TEST(CurveReadersTest, LineForms) {
  struct Case {
    std::string name;
    DwgVersion version;
    std::function<void(BitWriter&)> write;
    LineRecord expected;
  };
  // Each case writes the line's fields in its version's form and names the record expected back.
  const std::vector<Case> cases = {
      {"R13 six BD, start then end", DwgVersion::AC1012,
       [](BitWriter& w) { w.bd(1).bd(2).bd(3).bd(4).bd(5).bd(6).bd(0.5).bd3(kTilted); },
       {{1, 2, 3}, {4, 5, 6}, 0.5, kTilted}},
      {"R14 thickness and normal always in full", DwgVersion::AC1014,
       [](BitWriter& w) { w.bd(1).bd(2).bd(3).bd(4).bd(5).bd(6).bd(0.0).bd3(kUp); },
       {{1, 2, 3}, {4, 5, 6}, 0.0, kUp}},
      {"R2000 with z", DwgVersion::AC1015,
       [](BitWriter& w) { w.b(false).rd(1).dd(4, 1).rd(2).dd(5, 2).rd(3).dd(6, 3).bt(0.5).be(kTilted); },
       {{1, 2, 3}, {4, 5, 6}, 0.5, kTilted}},
      {"R2000 z-is-zero reads no z", DwgVersion::AC1015,
       [](BitWriter& w) { w.b(true).rd(1).dd(4, 1).rd(2).dd(5, 2).bt(0).be(kUp); },
       {{1, 2, 0}, {4, 5, 0}, 0.0, kUp}},
      {"R2000 end x of code 00 repeats start x", DwgVersion::AC1015,
       [](BitWriter& w) { w.b(true).rd(7.25).bb(0).rd(2).dd(5, 2).bt(0).be(kUp); },
       {{7.25, 2, 0}, {7.25, 5, 0}, 0.0, kUp}},
      {"R2018 end point sharing some start bytes", DwgVersion::AC1032,
       [](BitWriter& w) { w.b(false).rd(1).dd(1.0000001, 1).rd(-2).dd(-2, -2).rd(3).dd(30, 3).bt(2).be(kUp); },
       {{1, -2, 3}, {1.0000001, -2, 30}, 2.0, kUp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w = entity_writer(c.version);
    c.write(w);
    RecordStreams s = finish(w, c.version);
    // The kind comes from the case's version. R13 and R14 therefore take the six-BD form, and
    // R2000 onward takes the compact form with the z flag.
    EXPECT_EQ(read_line(s, kind_of(c.version)), c.expected);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

TEST(CurveReadersTest, LineFormFollowsTheGenerationGiven) {
  // Embedded entity data chooses the form by the generation it passes, whatever the file.
  BitWriter w = entity_writer(DwgVersion::AC1015);
  // The end points are written as six BD even though the file is R2000, while thickness and normal
  // keep the compact form the stream itself chooses.
  w.bd(1).bd(2).bd(3).bd(4).bd(5).bd(6).bt(0).be(kUp);
  RecordStreams s = finish(w, DwgVersion::AC1015);
  // Passing AC12 makes read_line take the six-BD form regardless of the file version.
  EXPECT_EQ(read_line(s, StreamReaderKind::AC12), (LineRecord{{1, 2, 3}, {4, 5, 6}, 0.0, kUp}));
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
}

TEST(CurveReadersTest, BuildersCopyEveryValueAndTheCommonData) {
  // A non-default handle and layer, so a builder that dropped the common data would fail the
  // get_common comparisons.
  EntityCommon common;
  common.handle = 0x99;
  common.layer = "WALLS";

  const Point p = build_point({{1, 2, 3}, 0.5, kTilted, 0.25}, common);
  EXPECT_EQ(p.get_common(), common);
  EXPECT_EQ(p.location, (Vector3D{1, 2, 3}));
  EXPECT_EQ(p.thickness, 0.5);
  EXPECT_EQ(p.normal, kTilted);
  EXPECT_EQ(p.x_axis_angle, 0.25);

  const Line l = build_line({{1, 2, 3}, {4, 5, 6}, 0.5, kTilted}, common);
  EXPECT_EQ(l.get_common(), common);
  EXPECT_EQ(l.start_point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(l.end_point, (Vector3D{4, 5, 6}));
  EXPECT_EQ(l.thickness, 0.5);
  EXPECT_EQ(l.normal, kTilted);

  const Circle c = build_circle({{4, 5, 6}, 7.5, 0.5, kTilted}, common);
  EXPECT_EQ(c.get_common(), common);
  EXPECT_EQ(c.center, (Vector3D{4, 5, 6}));
  EXPECT_EQ(c.radius, 7.5);
  EXPECT_EQ(c.thickness, 0.5);
  EXPECT_EQ(c.normal, kTilted);

  const Arc a = build_arc({{4, 5, 6}, 7.5, 0.5, kTilted, 0.5, 3.0}, common);
  EXPECT_EQ(a.get_common(), common);
  EXPECT_EQ(a.center, (Vector3D{4, 5, 6}));
  EXPECT_EQ(a.radius, 7.5);
  EXPECT_EQ(a.start_angle, 0.5);
  EXPECT_EQ(a.end_angle, 3.0);
  EXPECT_EQ(a.normal, kTilted);

  const Ellipse e = build_ellipse({{1, 1, 0}, {2, 0, 0}, kTilted, 0.5, 0.1, 6.0}, common);
  EXPECT_EQ(e.get_common(), common);
  EXPECT_EQ(e.center, (Vector3D{1, 1, 0}));
  EXPECT_EQ(e.major_axis, (Vector3D{2, 0, 0}));
  EXPECT_EQ(e.normal, kTilted);
  EXPECT_EQ(e.axis_ratio, 0.5);
  EXPECT_EQ(e.start_parameter, 0.1);
  EXPECT_EQ(e.end_parameter, 6.0);
}

TEST(CurveReadersTest, RayAndXLineDirectionsAreNormalised) {
  struct Case {
    Vector3D vector;
    Vector3D direction;
  };
  // A 3-4-5 vector scales to length 1, the zero vector stays zero, and (0, 0, -2) becomes (0, 0,
  // -1).
  for (const Case& c : {Case{{0, 3, 4}, {0, 0.6, 0.8}}, Case{{0, 0, 0}, {0, 0, 0}}, Case{{0, 0, -2}, {0, 0, -1}}}) {
    const Ray ray = build_ray({{1, 2, 3}, c.vector}, {});
    EXPECT_EQ(ray.base_point, (Vector3D{1, 2, 3}));
    EXPECT_EQ(ray.direction, c.direction);
    EXPECT_EQ(ray.get_type_name(), "RAY");
    const XLine xline = build_xline({{1, 2, 3}, c.vector}, {});
    EXPECT_EQ(xline.direction, c.direction);
    EXPECT_EQ(xline.get_type_name(), "XLINE");
  }
  // A NaN component makes the squared length NaN, which is not above 0. The vector therefore stays
  // as read, with y still 1.
  const Ray nan_ray = build_ray({{}, {std::nan(""), 1, 0}}, {});
  EXPECT_TRUE(std::isnan(nan_ray.direction.x));
  EXPECT_EQ(nan_ray.direction.y, 1.0);
}

TEST(CurveReadersTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind kind = kind_of(v);
    BitWriter w = entity_writer(v);
    // One record long enough for every reader: each reads its own prefix of it.
    w.b(false).rd(1).dd(4, 1).rd(2).dd(5, 2).rd(3).dd(6, 3);
    // Sixteen BD of padding follow the compact line fields, so the record is long enough for every
    // reader's layout.
    for (int i = 0; i < 16; ++i) w.bd(1.5 + i);
    w.bt(0.5).be(kTilted);
    testing_support::for_each_cut(w.finish_record(1), v, [&](RecordStreams& s, std::size_t cut) {
      // Five copies are taken before any read, so each reader starts at the record's first field;
      // read_point then uses the original.
      RecordStreams copies[] = {s, s, s, s, s};
      const PointRecord point = read_point(s, kind);
      const LineRecord line = read_line(copies[0], kind);
      const CircleRecord circle = read_circle(copies[1], kind);
      const ArcRecord arc = read_arc(copies[2], kind);
      const EllipseRecord ellipse = read_ellipse(copies[3], kind);
      const RayXLineRecord ray = read_ray_xline(copies[4], kind);
      // Only a cut at 0 has a known result, with every field at its default. The other cuts only
      // require each reader to return.
      if (cut == 0) {
        EXPECT_EQ(point, PointRecord{});
        EXPECT_EQ(line, LineRecord{});
        EXPECT_EQ(circle, CircleRecord{});
        EXPECT_EQ(arc, ArcRecord{});
        EXPECT_EQ(ellipse, EllipseRecord{});
        EXPECT_EQ(ray, RayXLineRecord{});
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
