/*
 * Tests the SPLINE and HELIX record readers and their builders by writing records field by field
 * with the test BitWriter, reading them back and comparing the result with expected records. Most
 * cases append a sentinel double after the spline data, so reading that sentinel back proves the
 * reader consumed exactly the written bits. From R2013 (AC1027) the writer adds the flags and the
 * knot parameter, and the expected record keeps them only in those versions. Further tests check
 * the 100000-element cap, records whose claimed counts outrun their data, the helix values with
 * the constraint mapping, and that every cut of a record reads without failing.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/spline_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::open_entity_record;

// Written after the record's data; reading it back right after the reader returns shows no bit was
// skipped or consumed twice.
constexpr double kSentinel = 4321.25;

// The sentinel goes in before the record is finished, so it lies inside the record's data and is
// not read as zero.
RecordStreams finish(BitWriter& w, DwgVersion v) {
  w.bd(kSentinel);
  return open_entity_record(w.finish_record(1), v);
}

bool from_r2013(DwgVersion v) { return v >= DwgVersion::AC1027; }

// The opening values: the scenario, R2013 flags and knot parameter, then the degree.
void write_start(BitWriter& w, std::int32_t scenario, std::uint32_t flags, std::int32_t knot_parameter) {
  w.bl(scenario);
  // Before R2013 neither value is written, so the reader must not read them; the expected records
  // then hold 0 for both.
  if (from_r2013(w.version())) w.bl(static_cast<std::int32_t>(flags)).bl(knot_parameter);
  w.bl(3);
}

void write_fit_data(BitWriter& w) {
  // In read order: fit tolerance, start tangent, end tangent, point count 3, then the three points
  // that fit_data_record expects.
  w.bd(1e-9).bd3({1, 0, 0}).bd3({0, 1, 0}).bl(3).bd3({0, 0, 0}).bd3({1, 1, 0}).bd3({2, 0, 0});
}

// The expected result of write_start with degree 3 followed by write_fit_data.
SplineRecord fit_data_record(std::uint32_t flags, std::int32_t knot_parameter, bool closed) {
  SplineRecord r;
  r.scenario = 2;
  r.spline_flags = flags;
  r.knot_parameter = knot_parameter;
  r.degree = 3;
  r.fit_tolerance = 1e-9;
  r.start_tangent = {1, 0, 0};
  r.end_tangent = {0, 1, 0};
  r.fit_points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  r.closed = closed;
  return r;
}

void write_control_points(BitWriter& w, bool weighted) {
  // Rational, closed and periodic bits, knot and control tolerances, knot count 8, point count 4,
  // then the weighted bit; control_point_record mirrors these values.
  w.b(true).b(false).b(true).bd(1e-10).bd(1e-11).bl(8).bl(4).b(weighted);
  // Eight knots of a clamped cubic: 4 control points plus degree 3 plus 1.
  for (const double k : {0, 0, 0, 0, 1, 1, 1, 1}) w.bd(k);
  for (int i = 0; i < 4; ++i) {
    w.bd3({double(i), 1, 0});
    // A weight follows each point rather than forming a list after all points, giving weights 0.5,
    // 1.5, 2.5 and 3.5.
    if (weighted) w.bd(0.5 + i);
  }
}

SplineRecord control_point_record(std::uint32_t flags, std::int32_t knot_parameter, bool weighted) {
  SplineRecord r;
  r.scenario = 1;
  r.spline_flags = flags;
  r.knot_parameter = knot_parameter;
  r.degree = 3;
  r.rational = true;
  r.periodic = true;
  r.knot_tolerance = 1e-10;
  r.control_tolerance = 1e-11;
  r.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  r.control_points = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
  // Without the weighted bit the weights list stays empty instead of filling with defaults.
  if (weighted) r.weights = {0.5, 1.5, 2.5, 3.5};
  return r;
}

TEST(SplineReaderTest, FormsInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const bool flagged = from_r2013(v);
    for (const bool weighted : {false, true}) {
      // Scenario 1 before R2013; from R2013 the flags choose (bit 0x8 clear: control points).
      BitWriter w = entity_writer(v);
      // Flags 0x2 and knot parameter 4 are written only from R2013, so the expectation below keeps
      // them only there.
      write_start(w, 1, 0x2, 4);
      write_control_points(w, weighted);
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_spline(s, v), control_point_record(flagged ? 0x2 : 0, flagged ? 4 : 0, weighted));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
    {
      // Fit data: scenario 2 before R2013, flag 0x8 from R2013; flag 0x4 closes it.
      BitWriter w = entity_writer(v);
      // Flags 0xC combine 0x8 (fit data) with 0x4 (closed); before R2013 only scenario 2 chooses
      // fit data and nothing closes the spline.
      write_start(w, 2, 0x8 | 0x4, 2);
      write_fit_data(w);
      RecordStreams s = finish(w, v);
      EXPECT_EQ(read_spline(s, v), flagged ? fit_data_record(0xC, 2, true) : fit_data_record(0, 0, false));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
  }
}

TEST(SplineReaderTest, R2013FlagsChooseTheForm) {
  const DwgVersion v = DwgVersion::AC1027;
  {
    // Flag 0x8 with knot parameter 15 still means control points, whatever the scenario says.
    BitWriter w = entity_writer(v);
    // Scenario 2 is written, yet the R2013 flags decide and the reader reports scenario 1.
    write_start(w, 2, 0x8, 15);
    write_control_points(w, false);
    RecordStreams s = finish(w, v);
    const SplineRecord r = read_spline(s, v);
    EXPECT_EQ(r.scenario, 1);
    EXPECT_EQ(r.control_points.size(), 4u);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
  {
    BitWriter w = entity_writer(v);
    // Flag 0x8 with knot parameter 2 gives fit data even though scenario 1 is written; without 0x4
    // the spline stays open.
    write_start(w, 1, 0x8, 2);
    write_fit_data(w);
    RecordStreams s = finish(w, v);
    const SplineRecord r = read_spline(s, v);
    EXPECT_EQ(r.scenario, 2);
    EXPECT_EQ(r.fit_points.size(), 3u);
    EXPECT_FALSE(r.closed);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
  {
    // An older record's odd scenario reads fit data.
    BitWriter w = entity_writer(DwgVersion::AC1015);
    // Before R2013 a scenario other than 1 still takes the fit-data path.
    write_start(w, 7, 0, 0);
    write_fit_data(w);
    RecordStreams s = finish(w, DwgVersion::AC1015);
    EXPECT_EQ(read_spline(s, DwgVersion::AC1015).fit_points.size(), 3u);
  }
}

TEST(SplineReaderTest, CountsStopAtTheCapAndAtTheData) {
  const DwgVersion v = DwgVersion::AC1024;
  {
    // More than 100000 points in the record: 100000 are read.
    BitWriter w = entity_writer(v);
    write_start(w, 1, 0, 0);
    // Pre-R2013 control-point header with zero tolerances, no knots, 200000 points claimed and no
    // weights.
    w.b(false).b(false).b(false).bd(0).bd(0).bl(0).bl(200000).b(false);
    // One point more than the cap, so the check below shows the reader stops at 100000 and does
    // not read on.
    for (int i = 0; i < 100001; ++i) w.bd3({1, 0, 0});
    RecordStreams s = open_entity_record(w.finish_record(1), v);
    const SplineRecord r = read_spline(s, v);
    EXPECT_EQ(r.control_points.size(), 100000u);
    EXPECT_EQ(r.control_points.back(), (Vector3D{1, 0, 0}));
  }
  for (const bool fit : {false, true}) {
    // 200000 claimed by a short record: no more points than its data can hold.
    SCOPED_TRACE(fit ? "fit points" : "control points");
    BitWriter w = entity_writer(v);
    // A short record: only three points' worth of data follows a claim of 200000 elements.
    write_start(w, fit ? 2 : 1, 0, 0);
    if (fit) {
      w.bd(0).bd3({}).bd3({}).bl(200000);
    } else {
      // Knots, points and weights are all claimed at 200000 and the weighted bit is set, so every
      // list must stop once the data runs out.
      w.b(false).b(false).b(false).bd(0).bd(0).bl(200000).bl(200000).b(true);
    }
    for (int i = 0; i < 3; ++i) w.bd3({1.5, 2.5, 3.5});
    const testing_support::WrittenRecord record = w.finish_record(1);
    RecordStreams s = open_entity_record(record, v);
    const SplineRecord r = read_spline(s, v);
    const std::size_t points = fit ? r.fit_points.size() : r.control_points.size();
    // Each element takes at least two bits, so the elements made can never exceed the record's
    // bits divided by two.
    EXPECT_LE(points + r.knots.size(), record.body.size() * 8 / 2);
    if (fit) {
      EXPECT_EQ(r.fit_points.at(0), (Vector3D{1.5, 2.5, 3.5}));
    }
    EXPECT_TRUE(s.main.is_at_end());
    // Once a list runs past the data the main stream sits at its end, and every later read gives
    // zero.
    EXPECT_EQ(s.main.read_bit_double(), 0.0);
  }
}

TEST(SplineReaderTest, HelixValuesFollowTheSpline) {
  for (const DwgVersion v : {DwgVersion::AC1018, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    // 1 and 2 are the constraints the builder keeps; 0, 3 and 255 check the mapping of every other
    // value to 0.
    for (const std::uint8_t constraint : {0, 1, 2, 3, 255}) {
      BitWriter w = entity_writer(v);
      write_start(w, 1, 0, 0);
      write_control_points(w, false);
      // Helix values in read order: major and maintenance versions, axis base, start point, axis
      // vector, radius, turns, turn height, handedness bit and the RC constraint.
      w.bl(31).bl(8).bd3({1, 2, 3}).bd3({4, 5, 6}).bd3({0, 0, 1}).bd(2).bd(3).bd(0.5).b(false).rc(constraint);
      RecordStreams s = finish(w, v);
      const HelixRecord r = read_helix(s, v);
      EXPECT_EQ(r.spline, control_point_record(0, 0, false));
      EXPECT_EQ(r.major_version, 31u);
      EXPECT_EQ(r.maintenance_version, 8u);
      EXPECT_EQ(r.axis_base_point, (Vector3D{1, 2, 3}));
      EXPECT_EQ(r.start_point, (Vector3D{4, 5, 6}));
      EXPECT_EQ(r.axis_vector, (Vector3D{0, 0, 1}));
      EXPECT_EQ(r.radius, 2.0);
      EXPECT_EQ(r.turns, 3.0);
      EXPECT_EQ(r.turn_height, 0.5);
      EXPECT_FALSE(r.handedness);
      EXPECT_EQ(r.constraint, constraint);
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);

      EntityCommon common;
      common.layer = "Springs";
      const Helix h = build_helix(r, common);
      // The record keeps the constraint exactly as read; only the built helix maps it.
      EXPECT_EQ(h.constraint, constraint == 1 || constraint == 2 ? constraint : 0);
      EXPECT_EQ(h.get_common().layer, "Springs");
      // The common data goes to the helix alone; its spline keeps the default layer.
      EXPECT_EQ(h.spline.get_common().layer, "0");
      EXPECT_EQ(h.spline.knots.size(), 8u);
      EXPECT_FALSE(h.handedness);
    }
  }
}

TEST(SplineReaderTest, BuilderCopiesEveryValue) {
  SplineRecord r = control_point_record(0x2 | 0x4, 3, true);
  EntityCommon common;
  common.handle = 0x99;
  const Spline s = build_spline(r, common);
  // The builder attaches the given common data to the spline unchanged.
  EXPECT_EQ(s.get_common(), common);
  EXPECT_EQ(s.knots, r.knots);
  EXPECT_EQ(s.control_points, r.control_points);
  EXPECT_EQ(s.weights, r.weights);
  EXPECT_EQ(s.knot_tolerance, 1e-10);
  EXPECT_EQ(s.control_tolerance, 1e-11);
  EXPECT_EQ(s.knot_parameter, 3u);
  // Flags 0x2 | 0x4 give 6, and bit 0x2 alone sets flags_bit_1.
  EXPECT_EQ(s.flags, 6u);
  EXPECT_TRUE(s.flags_bit_1);
  EXPECT_TRUE(s.rational);
  EXPECT_TRUE(s.periodic);
  // Flag 0x4 is set here yet closed stays false: the builder takes closed from the record's own
  // field.
  EXPECT_FALSE(s.closed);
  // The record has no normal, so the built spline keeps its default of +Z.
  EXPECT_EQ(s.normal, (Vector3D{0, 0, 1}));

  const Spline f = build_spline(fit_data_record(0x4, 0, true), {});
  EXPECT_EQ(f.fit_points.size(), 3u);
  EXPECT_EQ(f.start_tangent, (Vector3D{1, 0, 0}));
  EXPECT_EQ(f.end_tangent, (Vector3D{0, 1, 0}));
  EXPECT_EQ(f.fit_tolerance, 1e-9);
  // Here closed comes from the record's closed field; flags 0x4 lack bit 0x2, so flags_bit_1 is
  // false.
  EXPECT_TRUE(f.closed);
  EXPECT_FALSE(f.flags_bit_1);
}

TEST(SplineReaderTest, TruncatedRecordsNeverFail) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    write_start(w, 1, 0, 0);
    write_control_points(w, true);
    w.bl(31).bl(8).bd3({1, 2, 3}).bd3({4, 5, 6}).bd3({0, 0, 1}).bd(2).bd(3).bd(0.5).b(true).rc(1);
    const testing_support::WrittenRecord record = w.finish_record(1);
    // The helper reads the record once for each cut it makes; the reader must return some record
    // every time.
    testing_support::for_each_cut(record, v, [&](RecordStreams& s, std::size_t cut) {
      const HelixRecord r = read_helix(s, v);
      EXPECT_LE(r.spline.control_points.size(), 4u) << cut;
      EXPECT_LE(r.spline.knots.size(), 8u) << cut;
      // Weights are read right after their points, so however the record is cut there is exactly
      // one weight per point.
      EXPECT_EQ(r.spline.weights.size(), r.spline.control_points.size()) << cut;
    });
  }
}

}  // namespace
}  // namespace quillmar
