/*
 * Checks read_hatch and build_hatch against HATCH records written bit by bit with BitWriter, for
 * every DWG version. Helper writers emit each part of a record: the gradient, boundary paths with
 * every edge kind, pattern lines and seeds. Matching expected_* functions build, from the same
 * values, the HatchRecord the reader should return, so each writer and its expectation must change
 * together. Every record ends in kSentinel, and reading it back shows the reader took exactly the
 * written bits. Further tests cover layouts that depend on version or flags, MPOLYGON head and
 * tail fields, handle consumption, hostile counts and truncated records.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/hatch_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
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

// Written after the last field; a reader that takes too few or too many bits reads some other
// double instead of this value.
constexpr double kSentinel = 4321.25;

// AC1018 is the first version treated as R2004 here and AC1024 the first as R2010; both checks
// rely on DwgVersion being ordered by release.
bool from_r2004(DwgVersion v) { return v >= DwgVersion::AC1018; }
bool from_r2010(DwgVersion v) { return v >= DwgVersion::AC1024; }

// The gradient part of R2004 and later.
void write_gradient(BitWriter& w) {
  if (!from_r2004(w.version())) return;
  // In read order: gradient flag 1, reserved -7, angle 0.25, shift 0.5, a zero that leaves
  // single_color_gradient false, tint 0.75, then a count of 2 colours.
  w.bl(1).bl(-7).bd(0.25).bd(0.5).bl(0).bd(0.75).bl(2);
  // Each colour is a value followed by a CMC colour, one indexed and one true colour.
  w.bd(0).cmc(Color::index(5)).bd(1).cmc(Color::rgb(1, 2, 3));
  w.text("LINEAR");
}

// A spline edge of degree 2 with three (weighted) control points; fit data from R2010.
void write_spline_edge(BitWriter& w, bool rational, std::int32_t fit_count) {
  // Edge type 4, degree 2, rational as given, periodic true, then counts of 6 knots and 3 control
  // points.
  w.rc(4).bl(2).b(rational).b(true).bl(6).bl(3);
  for (const double k : {0, 0, 0, 1, 1, 1}) w.bd(k);
  for (int i = 0; i < 3; ++i) {
    // Control point i is (i, i*i); its weight follows only when rational, giving 0.5, 1.5 and 2.5.
    w.rd(i).rd(i * i);
    if (rational) w.bd(0.5 + i);
  }
  // Only R2010 and later store a fit-point count, and the tangents follow only when that count is
  // positive.
  if (from_r2010(w.version())) {
    w.bl(fit_count);
    if (fit_count > 0) {
      for (int i = 0; i < fit_count; ++i) w.rd2({double(i), 1});
      w.rd2({1, 0}).rd2({0, -1});
    }
  }
}

// Mirrors write_spline_edge. A non-rational edge is expected back with weight 1.0 on each control
// point, and fit points and tangents appear only when the version stores them and the count is
// above zero.
HatchSplineEdge spline_edge(bool rational, DwgVersion v, int fit_count) {
  HatchSplineEdge e;
  e.degree = 2;
  e.rational = rational;
  e.periodic = true;
  e.knots = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 3; ++i) e.control_points.push_back({double(i), double(i * i), rational ? 0.5 + i : 1.0});
  if (from_r2010(v) && fit_count > 0) {
    for (int i = 0; i < fit_count; ++i) e.fit_points.push_back({double(i), 1});
    e.start_tangent = {1, 0};
    e.end_tangent = {0, -1};
  }
  return e;
}

// Two paths: edges of every kind (and one of the unknown type 5), then a polyline with bulges.
void write_paths(BitWriter& w, std::uint32_t first_flags, std::int32_t first_objects) {
  // Two paths; the first has the caller's flags and five stored edges.
  w.bl(2);
  w.bl(static_cast<std::int32_t>(first_flags)).bl(5);
  w.rc(1).rd2({0, 0}).rd2({1, 0});
  w.rc(2).rd2({1, 1}).bd(1).bd(0.5).bd(1.5).b(false);
  // The reader must also drop this edge, since expected_paths lists only four.
  w.rc(5);  // unknown: nothing more
  // Elliptic arc: centre (2,2), major axis end (2,0), ratio 0.5, then 0 and 3 and a true bit.
  w.rc(3).rd2({2, 2}).rd2({2, 0}).bd(0.5).bd(0).bd(3).b(true);
  write_spline_edge(w, true, 2);
  // The first path's boundary object count; EntityFromTheRecord appends exactly this many handles
  // for hatch_writer's default of 3.
  w.bl(first_objects);
  // Flag value 2 makes the second path a polyline; its two true bits give it bulges and close it,
  // and three vertices follow as x, y, bulge.
  w.bl(2 | 1 | 16).b(true).b(true).bl(3);
  w.rd(0).rd(0).bd(0.5).rd(1).rd(0).bd(0).rd(1).rd(1).bd(-1);
  // The polyline path has no boundary objects.
  w.bl(0);
}

std::vector<HatchPathRecord> expected_paths(DwgVersion v, std::uint32_t first_flags, std::uint32_t first_objects) {
  HatchPathRecord edges;
  edges.flags = first_flags;
  edges.edges = {HatchLineEdge{{0, 0}, {1, 0}}, HatchCircularArcEdge{{1, 1}, 1, 0.5, 1.5, false},
                 HatchEllipticArcEdge{{2, 2}, {2, 0}, 0.5, 0, 3, true}, spline_edge(true, v, 2)};
  edges.boundary_object_count = first_objects;
  HatchPathRecord polyline;
  polyline.flags = 2 | 1 | 16;
  polyline.closed = true;
  // In the record the polyline keeps its vertices apart from edges; build_hatch later turns them
  // into one HatchPolylineEdge.
  polyline.polyline_vertices = {{{0, 0}, 0.5}, {{1, 0}, 0}, {{1, 1}, -1}};
  return {edges, polyline};
}

void write_pattern(BitWriter& w) {
  // Pattern angle 0.25, scale 2, double true, then two pattern lines.
  w.bd(0.25).bd(2).b(true).bs(2);
  // First line: angle 0, base point (1,2), offset (0,13.97) and two dashes, 10.16 and -3.81; the
  // aggregate in expected_pattern puts the dashes first.
  w.bd(0).bd(1).bd(2).bd(0).bd(13.97).bs(2).bd(10.16).bd(-3.81);
  // Second line: angle 1.5, base (0,0), offset (-13.97,0) and no dashes.
  w.bd(1.5).bd(0).bd(0).bd(-13.97).bd(0).bs(0);
}

std::vector<HatchPatternLine> expected_pattern() {
  return {{{10.16, -3.81}, 0, {1, 2}, {0, 13.97}}, {{}, 1.5, {0, 0}, {-13.97, 0}}};
}

// A patterned HATCH of every edge kind, a derived first path (pixel size) and two seeds.
BitWriter hatch_writer(DwgVersion v, std::uint32_t first_flags = 1 | 4, std::int32_t first_objects = 3) {
  BitWriter w = entity_writer(v);
  write_gradient(w);
  // Elevation 2.5 and normal (0,0,1), then the pattern name, solid fill false and associative
  // true; because the fill is not solid, a pattern part is written after the style and pattern
  // type.
  w.bd(2.5).bd(0).bd(0).bd(1);
  w.text("ANGLE").b(false).b(true);
  write_paths(w, first_flags, first_objects);
  // Style 1 and pattern type 1.
  w.bs(1).bs(1);
  write_pattern(w);
  // This double exists only when the first path has flag 4, so the reader must decide from the
  // paths it has already read whether to take it.
  if (first_flags & 4) w.bd(0.125);
  // Two seed points, (0,0) and (5,6).
  w.bl(2).rd2({0, 0}).rd2({5, 6});
  return w;
}

// Defaults mirror hatch_writer so a test writes and expects the same variant; gradient fields are
// set only from R2004, since older records carry no gradient part.
HatchRecord expected_hatch(DwgVersion v, std::uint32_t first_flags = 1 | 4, std::uint32_t first_objects = 3) {
  HatchRecord r;
  if (from_r2004(v)) {
    r.is_gradient = true;
    // -7 was written as a BL and is expected as its unsigned 32-bit pattern.
    r.gradient_reserved = static_cast<std::uint32_t>(-7);
    r.gradient_angle = 0.25;
    r.gradient_shift = 0.5;
    r.gradient_tint = 0.75;
    r.gradient_colors = {{0, Color::index(5)}, {1, Color::rgb(1, 2, 3)}};
    r.gradient_name = "LINEAR";
  }
  r.elevation = 2.5;
  r.normal = {0, 0, 1};
  r.pattern_name = "ANGLE";
  r.associative = true;
  r.paths = expected_paths(v, first_flags, first_objects);
  r.style = 1;
  r.pattern_type = 1;
  r.pattern_angle = 0.25;
  r.pattern_scale = 2;
  r.pattern_double = true;
  r.pattern_lines = expected_pattern();
  if (first_flags & 4) r.pixel_size = 0.125;
  r.seed_points = {{0, 0}, {5, 6}};
  return r;
}

// The sentinel goes into the main stream before the record is closed, so it comes after whatever
// body the test wrote.
RecordStreams finish(BitWriter& w, DwgVersion v) {
  w.bd(kSentinel);
  return open_entity_record(w.finish_record(78), v);
}

TEST(HatchReaderTest, EveryPartInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // One run with flag 4 on the first path, so a pixel size is stored, and one without it.
    for (const std::uint32_t flags : {1u | 4u, 1u}) {
      // Without a derived path no pixel size is read: the seed count follows the pattern.
      BitWriter w = hatch_writer(v, flags);
      RecordStreams s = finish(w, v);
      // false selects the plain HATCH layout, without the MPOLYGON head and tail.
      EXPECT_EQ(read_hatch(s, kind_of(v), false), expected_hatch(v, flags));
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
  }
}

TEST(HatchReaderTest, MPolygonHeadAndTail) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    // The MPOLYGON head: a version short, here 0x1A, before the gradient part.
    w.bs(0x1A);
    write_gradient(w);
    w.bd(2.5).bd(0).bd(0).bd(1).text("ANGLE").b(false).b(true);
    write_paths(w, 1 | 4, 3);
    w.bs(1).bs(1);
    write_pattern(w);
    w.cmc(Color::index(3)).rd2({0, 1}).bl(4);  // no pixel size, no seeds
    RecordStreams s = finish(w, v);
    // The body matches a normal hatch, but pixel size and seeds are cleared because the MPOLYGON
    // tail stands in their place.
    HatchRecord expected = expected_hatch(v);
    expected.is_mpolygon = true;
    expected.mpolygon_version = 0x1A;
    expected.pixel_size = 0;
    expected.seed_points.clear();
    expected.fill_color = Color::index(3);
    expected.x_direction = {0, 1};
    expected.degenerate_path_count = 4;
    EXPECT_EQ(read_hatch(s, kind_of(v), true), expected);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

// The layouts that depend on a flag or a count, one record each.
TEST(HatchReaderTest, Layouts) {
  // Each case writes the body that follows the gradient part and checks only the fields its layout
  // affects.
  struct Case {
    const char* name;
    DwgVersion version;
    std::function<void(BitWriter&)> write;  // after the gradient part
    std::function<void(const HatchRecord&)> check;
  };
  // Zero elevation, normal (0,0,1), name SOLID, the given solid-fill bit and associative false.
  const auto head = [](BitWriter& w, bool solid) { w.bd(0).bd(0).bd(0).bd(1).text("SOLID").b(solid).b(false); };
  const Case cases[] = {
      {"solid: no pattern part", DwgVersion::AC1018,
       [&](BitWriter& w) { head(w, true); w.bl(0).bs(0).bs(1).bl(0); },
       [](const HatchRecord& r) {
         // With solid fill no pattern part is read, so angle, scale and double keep their defaults
         // of 0, 1 and false.
         EXPECT_EQ(r.pattern_angle, 0.0);
         EXPECT_EQ(r.pattern_scale, 1.0);
         EXPECT_FALSE(r.pattern_double);
         EXPECT_TRUE(r.pattern_lines.empty());
         EXPECT_TRUE(r.solid_fill);
         EXPECT_EQ(r.pattern_name, "SOLID");
       }},
      {"polyline path: bit 1 with other bits, no bulges read", DwgVersion::AC1015,
       [&](BitWriter& w) {
         head(w, true);
         // Flags 2|8|32 include 2, so the path is read as a polyline; both bits false means no
         // bulges and an open path, so vertices (1,2) and (3,4) get bulge 0.
         w.bl(1).bl(2 | 8 | 32).b(false).b(false).bl(2).rd(1).rd(2).rd(3).rd(4).bl(0).bs(0).bs(1).bl(0);
       },
       [](const HatchRecord& r) {
         ASSERT_EQ(r.paths.size(), 1u);
         EXPECT_TRUE(r.paths[0].edges.empty());
         EXPECT_FALSE(r.paths[0].closed);
         EXPECT_EQ(r.paths[0].flags, 2u | 8u | 32u);
         EXPECT_EQ(r.paths[0].polyline_vertices,
                   (std::vector<HatchPolylineVertex>{{{1, 2}, 0.0}, {{3, 4}, 0.0}}));
       }},
      {"R2007 spline: no fit-point count", DwgVersion::AC1021,
       [&](BitWriter& w) {
         head(w, true);
         // One path with flags 1 and a single edge.
         w.bl(1).bl(1).bl(1);
         // AC1021 comes before R2010, so no fit-point count is written and the reader must not
         // read one.
         write_spline_edge(w, false, 0);
         w.bl(0).bs(0).bs(1).bl(0);
       },
       [](const HatchRecord& r) {
         EXPECT_EQ(std::get<HatchSplineEdge>(r.paths.at(0).edges.at(0)), spline_edge(false, DwgVersion::AC1021, 0));
       }},
      {"R2010 spline, no fit points: no tangents, weights 1", DwgVersion::AC1024,
       [&](BitWriter& w) {
         head(w, true);
         w.bl(1).bl(1).bl(1);
         // At AC1024 a fit count of 0 is written, and no tangents follow it.
         write_spline_edge(w, false, 0);
         w.bl(0).bs(0).bs(1).bl(0);
       },
       [](const HatchRecord& r) {
         const auto& e = std::get<HatchSplineEdge>(r.paths.at(0).edges.at(0));
         EXPECT_EQ(e, spline_edge(false, DwgVersion::AC1024, 0));
         EXPECT_EQ(e.start_tangent, (Vector2D{0, 0}));
         EXPECT_EQ(e.control_points[2].weight, 1.0);
       }},
      {"pattern line count 0xFFFF: no lines", DwgVersion::AC1015,
       [&](BitWriter& w) { head(w, false); w.bl(0).bs(7).bs(5).bd(1).bd(2).b(false).bs(0xFFFF).bl(0); },
       [](const HatchRecord& r) {
         // Not solid, so the pattern part is read: angle 1, scale 2, double false and a line count
         // of 0xFFFF that yields no lines rather than 65535.
         EXPECT_TRUE(r.pattern_lines.empty());
         EXPECT_EQ(r.pattern_scale, 2.0);
         EXPECT_EQ(r.style, 7);  // as stored
         EXPECT_EQ(r.pattern_type, 5);
       }},
      {"boundary object counts: -5 and 250000", DwgVersion::AC1032,
       [&](BitWriter& w) { head(w, true); w.bl(2).bl(1).bl(0).bl(-5).bl(1).bl(0).bl(250000).bs(0).bs(1).bl(0); },
       [](const HatchRecord& r) {
         ASSERT_EQ(r.paths.size(), 2u);
         // The counts written were -5 and 250000; a negative one reads as 0 and a large one is
         // capped at 100000.
         EXPECT_EQ(r.paths[0].boundary_object_count, 0u);
         EXPECT_EQ(r.paths[1].boundary_object_count, 100000u);
       }},
      {"R2000: no gradient part", DwgVersion::AC1015, [&](BitWriter& w) { head(w, true); w.bl(0).bs(0).bs(0).bl(0); },
       [](const HatchRecord& r) {
         // AC1015 has no gradient part at all, so every gradient field keeps its default.
         EXPECT_FALSE(r.is_gradient);
         EXPECT_FALSE(r.single_color_gradient);
         EXPECT_EQ(r.gradient_angle, 0.0);
         EXPECT_EQ(r.gradient_tint, 0.0);
         EXPECT_TRUE(r.gradient_name.empty());
         EXPECT_TRUE(r.gradient_colors.empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w = entity_writer(c.version);
    // From R2004, an empty gradient part: all zeros, no colours and an empty name.
    if (from_r2004(c.version)) w.bl(0).bl(0).bd(0).bd(0).bl(0).bd(0).bl(0).text("");
    c.write(w);
    RecordStreams s = finish(w, c.version);
    c.check(read_hatch(s, kind_of(c.version), false));
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

TEST(HatchReaderTest, EntityFromTheRecord) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = hatch_writer(v, 1 | 4, 3);
    // Path 1 says 3: the second reference resolves to 0 and is dropped; path 2 says 0.
    w.handle(5, 0x8E).handle(5, 0).handle(5, 0x91).handle(5, 0x99);
    RecordStreams s = finish(w, v);
    HatchRecord record = read_hatch(s, kind_of(v), false);
    // Values put on the record after reading; build_hatch is expected to turn pattern type 5 into
    // 1 and style 7 into 0.
    record.pattern_type = 5;
    record.style = 7;
    EntityCommon common;
    common.layer = "Hatches";
    const Hatch h = build_hatch(std::move(record), common, s);
    EXPECT_EQ(h.get_common().layer, "Hatches");
    EXPECT_EQ(h.pattern_type, 1);
    EXPECT_EQ(h.style, 0);
    EXPECT_EQ(h.pattern.name, "ANGLE");
    EXPECT_TRUE(h.pattern.description.empty());
    EXPECT_EQ(h.pattern.lines, expected_pattern());
    EXPECT_FALSE(h.solid_fill);
    EXPECT_TRUE(h.associative);
    EXPECT_TRUE(h.pattern_double);
    EXPECT_EQ(h.pattern_angle, 0.25);
    EXPECT_EQ(h.pattern_scale, 2.0);
    EXPECT_EQ(h.pixel_size, 0.125);
    EXPECT_EQ(h.elevation, 2.5);
    EXPECT_EQ(h.seed_points, (std::vector<Vector2D>{{0, 0}, {5, 6}}));
    EXPECT_EQ(h.gradient_enabled, from_r2004(v));
    EXPECT_EQ(h.gradient_reserved, from_r2004(v) ? -7 : 0);
    EXPECT_EQ(h.gradient_name, from_r2004(v) ? "LINEAR" : "");
    EXPECT_EQ(h.gradient_colors.size(), from_r2004(v) ? 2u : 0u);
    EXPECT_FALSE(h.is_mpolygon);
    // A plain hatch gets the default x direction (1,0).
    EXPECT_EQ(h.x_direction, (Vector2D{1, 0}));

    ASSERT_EQ(h.boundary_paths.size(), 2u);
    const std::vector<HatchPathRecord> paths = expected_paths(v, 1 | 4, 3);
    EXPECT_EQ(h.boundary_paths[0].edges, paths[0].edges);  // line, arc, ellipse, spline in order
    EXPECT_EQ(h.boundary_paths[0].flags, 5u);
    EXPECT_EQ(h.boundary_paths[0].boundary_handles, (std::vector<Handle>{0x8E, 0x91}));
    // The polyline path becomes a single HatchPolylineEdge holding its vertices and the closed
    // flag.
    EXPECT_EQ(h.boundary_paths[1].edges,
              (std::vector<HatchEdge>{HatchPolylineEdge{paths[1].polyline_vertices, true}}));
    EXPECT_EQ(h.boundary_paths[1].flags, 2u | 1u | 16u);
    EXPECT_TRUE(h.boundary_paths[1].boundary_handles.empty());
    // Exactly three references were taken.
    EXPECT_EQ(s.read_handle_reference(), 0x99u);
  }
}

TEST(HatchReaderTest, PathsBuiltFromRecordPaths) {
  // A polyline path with flags 2 and no vertices builds to no edges.
  HatchPathRecord empty_polyline;
  empty_polyline.flags = 2;
  HatchPathRecord polyline;
  polyline.flags = 1;  // flag 2 is set by the building
  polyline.polyline_vertices = {{{0, 0}, 0}, {{1, 0}, 0.5}, {{1, 1}, 0}};
  const std::vector<HatchBoundaryPath> built = build_hatch_paths({empty_polyline, polyline});
  ASSERT_EQ(built.size(), 2u);
  EXPECT_TRUE(built[0].edges.empty());
  EXPECT_EQ(built[0].flags, 2u);
  // Flag 1 plus the 2 added for a path with polyline vertices gives 3.
  EXPECT_EQ(built[1].flags, 3u);
  EXPECT_EQ(built[1].edges, (std::vector<HatchEdge>{HatchPolylineEdge{polyline.polyline_vertices, false}}));
  // Neither record stores boundary objects, so both counts are 0.
  EXPECT_EQ(collect_hatch_boundary_counts({empty_polyline, polyline}), (std::vector<std::int32_t>{0, 0}));
}

TEST(HatchReaderTest, MPolygonEntity) {
  const DwgVersion v = DwgVersion::AC1018;
  BitWriter w = entity_writer(v);
  w.bs(1);
  write_gradient(w);
  // MPOLYGON version 1, then a solid, non-associative body with no paths, style 0 and pattern type
  // 1; with solid fill no pattern part follows.
  w.bd(0).bd(0).bd(0).bd(1).text("SOLID").b(true).b(false).bl(0).bs(0).bs(1);
  // The MPOLYGON tail ends the record, with no seed count after it.
  w.cmc(Color::index(3)).rd2({0, 1}).bl(4);
  RecordStreams s = finish(w, v);
  const Hatch h = build_hatch(read_hatch(s, kind_of(v), true), {}, s);
  EXPECT_TRUE(h.is_mpolygon);
  // An MPOLYGON still reports the HATCH type name.
  EXPECT_EQ(h.get_type_name(), "HATCH");
  EXPECT_EQ(h.fill_color, Color::index(3));
  EXPECT_EQ(h.x_direction, (Vector2D{0, 1}));
  EXPECT_EQ(h.mpolygon_count, 4);
  EXPECT_TRUE(h.seed_points.empty());
  EXPECT_EQ(h.pixel_size, 0.0);
  EXPECT_EQ(h.pattern.name, "SOLID");
}

// A few bytes that claim the largest lists: no more items than the data can start, at once.
TEST(HatchReaderTest, HostileCountsFinishQuickly) {
  // Each case claims 100000 items, or 32767 for short counts, with only a few bytes behind the
  // claim; the reader must stop at what the data can start and finish within 50 ms.
  const DwgVersion v = DwgVersion::AC1032;
  struct Case {
    const char* name;
    std::function<void(BitWriter&)> write;
  };
  const auto head = [](BitWriter& w, bool solid) {
    w.bl(0).bl(0).bd(0).bd(0).bl(0).bd(0).bl(0).text("");
    w.bd(0).bd(0).bd(0).bd(1).text("X").b(solid).b(true);
  };
  const Case cases[] = {
      {"gradient colours", [&](BitWriter& w) { w.bl(1).bl(0).bd(0).bd(0).bl(0).bd(0).bl(100000).bd(0.5); }},
      {"paths and edges", [&](BitWriter& w) { head(w, true); w.bl(100000).bl(0).bl(100000).rc(1); }},
      {"polyline vertices", [&](BitWriter& w) { head(w, true); w.bl(100000).bl(2).b(true).b(true).bl(100000); }},
      {"spline knots and points",
       [&](BitWriter& w) { head(w, true); w.bl(1).bl(0).bl(1).rc(4).bl(3).b(true).b(false).bl(100000).bl(100000); }},
      {"lines and dashes",
       [&](BitWriter& w) { head(w, false); w.bl(0).bs(0).bs(1).bd(0).bd(1).b(false).bs(32767).bd(0).bd(0).bd(0).bd(0).bd(0).bs(32767); }},
      {"seeds", [&](BitWriter& w) { head(w, true); w.bl(0).bs(0).bs(1).bl(100000); }},
      {"boundary handles", [&](BitWriter& w) { head(w, true); w.bl(100000).bl(0).bl(0).bl(100000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w = entity_writer(v);
    c.write(w);
    const testing_support::WrittenRecord record = w.finish_record(78);
    // The timing covers opening the streams, reading and building.
    const auto start = std::chrono::steady_clock::now();
    RecordStreams s = open_entity_record(record, v);
    const Hatch h = build_hatch(read_hatch(s, kind_of(v), false), {}, s);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(50));
    // Every list the reader can fill is counted, nested ones included.
    std::size_t items = h.seed_points.size() + h.gradient_colors.size() + h.boundary_paths.size();
    for (const HatchBoundaryPath& p : h.boundary_paths) {
      items += p.edges.size() + p.boundary_handles.size();
      for (const HatchEdge& e : p.edges) {
        if (const auto* poly = std::get_if<HatchPolylineEdge>(&e)) items += poly->vertices.size();
        if (const auto* spline = std::get_if<HatchSplineEdge>(&e)) items += spline->knots.size() + spline->control_points.size();
      }
    }
    for (const HatchPatternLine& line : h.pattern.lines) items += 1 + line.dashes.size();
    // Each item is allowed no fewer than two bits of body: a 20-byte body is 160 bits and permits
    // at most 80 items.
    EXPECT_LE(items, record.body.size() * 8 / 2) << "more items than two bits each";
  }
}

TEST(HatchReaderTest, TruncatedRecordsNeverFail) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // The full hatch plus three handles; for_each_cut then reads it cut at each point.
    BitWriter w = hatch_writer(v);
    w.handle(5, 0x8E).handle(5, 0x91).handle(5, 0x99);
    const testing_support::WrittenRecord record = w.finish_record(78);
    testing_support::for_each_cut(record, v, [&](RecordStreams& s, std::size_t cut) {
      const Hatch h = build_hatch(read_hatch(s, kind_of(v), false), {}, s);
      // A cut record can only lose data, so no list may exceed the two paths, seeds and pattern
      // lines of the whole record.
      EXPECT_LE(h.boundary_paths.size(), 2u) << cut;
      EXPECT_LE(h.seed_points.size(), 2u) << cut;
      EXPECT_LE(h.pattern.lines.size(), 2u) << cut;
    });
  }
}

}  // namespace
}  // namespace quillmar
