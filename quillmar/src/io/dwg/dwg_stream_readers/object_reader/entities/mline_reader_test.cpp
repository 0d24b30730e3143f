/*
 * Tests read_mline and build_mline on hand-written records. A BitWriter writes the head, the
 * vertices and the handle; `read` then appends a sentinel double, opens the record as streams and,
 * after a successful read, expects the sentinel as the next value. That shows the reader used
 * exactly the record's main-stream values. The cases cover every version, empty lists, negative
 * counts, the justification mapping, counts far above the data and records cut at many points.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/mline_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::open_entity_record;

// Written after the record; reading it back shows that read_mline stopped exactly at the end of
// its values.
constexpr double kSentinel = 4321.25;

// The values before the vertices: scale 2, the justification, base point, normal, flags, the
// element count, the vertex count.
void write_head(BitWriter& w, std::uint8_t justification, std::uint16_t flags, std::uint8_t elements,
                std::uint16_t vertices) {
  // Scale 2, base point (1, 2, 3) and normal (0, 0, 1) are the values the tests check after
  // reading.
  w.bd(2).rc(justification).bd3({1, 2, 3}).bd3({0, 0, 1}).bs(flags).rc(elements).bs(vertices);
}

// A vertex at (x, 0, 0) whose element e has the parameters {e, x} and one area-fill value -e.
void write_vertex(BitWriter& w, double x, std::uint8_t elements) {
  w.bd3({x, 0, 0}).bd3({1, 0, 0}).bd3({0, 1, 0});
  // Each element writes a count of 2 and two BDs, then a count of 1 and one BD, in the order of
  // the reader's two read_parameters calls.
  for (std::uint8_t e = 0; e < elements; ++e) w.bs(2).bd(e).bd(x).bs(1).bd(-e);
}

MLineVertex expected_vertex(double x, std::uint8_t elements) {
  MLineVertex v;
  v.position = {x, 0, 0};
  v.direction = {1, 0, 0};
  v.miter = {0, 1, 0};
  // Element e holds segment parameters {e, x} and area-fill {-e}, as write_vertex writes them.
  for (std::uint8_t e = 0; e < elements; ++e) v.elements.push_back({{double(e), x}, {-double(e)}});
  return v;
}

DwgResult<MLineRecord> read(BitWriter& w, DwgVersion v) {
  w.bd(kSentinel);
  RecordStreams s = open_entity_record(w.finish_record(47), v);
  DwgResult<MLineRecord> r = read_mline(s);
  if (r) {
    // The sentinel must be the next double; a reader that took too few or too many bits would
    // misplace it.
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
  return r;
}

TEST(MLineReaderTest, RecordsOfEveryVersion) {
  struct Case {
    const char* name;
    std::uint8_t elements;
    std::uint16_t vertices;
  };
  const Case cases[] = {
      {"two elements, two vertices", 2, 2},
      {"no elements: no counts read", 0, 2},
      {"no vertices", 3, 0},
  };
  for (const DwgVersion v : kAllDwgVersions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " " << c.name);
      BitWriter w = entity_writer(v);
      write_head(w, 0, 3, c.elements, c.vertices);
      // Vertex i lies at x = 10 * (i + 1): 10, 20 and so on.
      for (std::uint16_t i = 0; i < c.vertices; ++i) write_vertex(w, 10.0 * (i + 1), c.elements);
      // The style handle 0x18 goes to the handle stream after the main-stream values.
      w.handle(5, 0x18);
      const DwgResult<MLineRecord> r = read(w, v);
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->scale, 2.0);
      EXPECT_EQ(r->base_point, (Vector3D{1, 2, 3}));
      EXPECT_EQ(r->normal, (Vector3D{0, 0, 1}));
      EXPECT_EQ(r->flags, 3);
      EXPECT_EQ(r->line_count, c.elements);
      EXPECT_EQ(r->vertex_count, c.vertices);
      std::vector<MLineVertex> expected;
      for (std::uint16_t i = 0; i < c.vertices; ++i) expected.push_back(expected_vertex(10.0 * (i + 1), c.elements));
      EXPECT_EQ(r->vertices, expected);
      EXPECT_EQ(r->style_handle, 0x18u);
    }
  }
}

TEST(MLineReaderTest, EmptyParameterListsReadNothingMore) {
  BitWriter w = entity_writer(DwgVersion::AC1018);
  write_head(w, 0, 1, 1, 1);
  // One vertex with one element whose two counts are 0: both lists stay empty and the sentinel
  // still follows.
  w.bd3({}).bd3({}).bd3({}).bs(0).bs(0);
  const DwgResult<MLineRecord> r = read(w, DwgVersion::AC1018);
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->vertices.size(), 1u);
  EXPECT_EQ(r->vertices[0].elements, (std::vector<MLineVertexElement>{{}}));
}

// A negative vertex, parameter or area-fill count cannot be a list: the record fails.
TEST(MLineReaderTest, NegativeCountsFail) {
  const std::function<void(BitWriter&)> writes[] = {
      [](BitWriter& w) { write_head(w, 0, 1, 2, 0xFFFF); },
      [](BitWriter& w) { write_head(w, 0, 1, 2, 0x8000); },
      [](BitWriter& w) {
        write_head(w, 0, 1, 2, 1);
        // The first element reads one segment parameter and no area-fill; the second element's
        // segment count 0x8000 fails.
        w.bd3({}).bd3({}).bd3({}).bs(1).bd(0).bs(0).bs(0x8000);
      },
      [](BitWriter& w) {
        write_head(w, 0, 1, 1, 1);
        // The only element has no segment parameters; its area-fill count 0xFFFE reads as -2 and
        // fails.
        w.bd3({}).bd3({}).bd3({}).bs(0).bs(0xFFFE);
      },
  };
  for (const auto& write : writes) {
    BitWriter w = entity_writer(DwgVersion::AC1015);
    write(w);
    const DwgResult<MLineRecord> r = read(w, DwgVersion::AC1015);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind(), DwgError::Kind::Parse);
  }
}

TEST(MLineReaderTest, EntityFromTheRecord) {
  struct Case {
    std::uint8_t justification;
    std::uint16_t expected_justification;
    std::uint16_t flags;
    Handle style;
  };
  // Justification 7 is neither 0 nor 2 and maps to 1; a style of 0 becomes no handle.
  const Case cases[] = {{0, 0, 3, 0x18}, {2, 2, 1, 0}, {1, 1, 1, 0x18}, {7, 1, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.justification});
    MLineRecord r;
    r.scale = 20;
    r.justification = c.justification;
    r.base_point = {1, 2, 3};
    r.normal = {0, 0, -1};
    r.flags = c.flags;
    r.line_count = 2;
    r.vertex_count = 1;
    r.vertices = {expected_vertex(5, 2)};
    r.style_handle = c.style;
    EntityCommon common;
    common.layer = "Walls";
    const MLine m = build_mline(r, common);
    EXPECT_EQ(m.justification, c.expected_justification);
    EXPECT_EQ(m.flags, c.flags);
    EXPECT_EQ(m.style_handle, c.style == 0 ? std::nullopt : std::optional<Handle>(c.style));
    EXPECT_EQ(m.style_name, "Standard");
    EXPECT_EQ(m.scale, 20.0);
    EXPECT_EQ(m.start_point, (Vector3D{1, 2, 3}));
    EXPECT_EQ(m.normal, (Vector3D{0, 0, -1}));
    EXPECT_EQ(m.line_count, 2u);
    EXPECT_EQ(m.vertices, r.vertices);
    EXPECT_EQ(m.get_common().layer, "Walls");
  }
}

// 32767 vertices of 255 elements claimed by a few bytes: no more vertices than the bits can
// start, at once.
TEST(MLineReaderTest, HostileCountsStopAtTheData) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1032}) {
    BitWriter w = entity_writer(v);
    // At 18 + 4 * 255 = 1038 bits at least per vertex, the few bytes written can start at most one
    // vertex.
    write_head(w, 0, 1, 255, 0x7FFF);
    write_vertex(w, 1, 2);
    const testing_support::WrittenRecord record = w.finish_record(47);
    // The timing covers opening and reading, so a reader that looped over every claimed vertex and
    // element would break the 200 ms limit.
    const auto start = std::chrono::steady_clock::now();
    RecordStreams s = open_entity_record(record, v);
    const DwgResult<MLineRecord> r = read_mline(s);
    ASSERT_TRUE(r.has_value());
    EXPECT_LE(r->vertices.size(), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  }
}

TEST(MLineReaderTest, RecordsCutAnywhereNeverFault) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1032}) {
    BitWriter w = entity_writer(v);
    write_head(w, 0, 3, 2, 3);
    for (const double x : {1, 2, 3}) write_vertex(w, x, 2);
    w.handle(5, 0x18);
    // The callback runs on the record cut at the points for_each_cut gives; every cut must still
    // read successfully, with no more than the three vertices written.
    testing_support::for_each_cut(w.finish_record(47), v, [](RecordStreams& s, std::size_t) {
      const DwgResult<MLineRecord> r = read_mline(s);
      ASSERT_TRUE(r.has_value());
      EXPECT_LE(r->vertices.size(), 3u);
    });
  }
}

}  // namespace
}  // namespace quillmar
