/*
 * Tests read_solid_history_object by writing object records with a BitWriter and reading them
 * back. They cover which class names are taken, how the primitive, fillet, loft, sweep, revolve
 * and history payloads decode, and how embedded entity blocks are kept or dropped. Most node tests
 * write the shared header, then the payload, then a bit-short sentinel. Reading the sentinel back
 * afterwards shows that the reader consumed exactly the payload's bits.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/solid_history_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::kind_of;

constexpr Handle kHandle = 0x50;
// Written after each payload. A later read_bit_short that returns it shows the reader stopped
// exactly at the payload's end.
constexpr std::uint16_t kSentinel = 0x2BCD;

BitWriter writer(DwgVersion v = DwgVersion::AC1018) { return testing_support::object_writer(v, kHandle); }
RecordStreams open(const BitWriter& w) { return testing_support::open_object_record(w.finish_record(500), w.version()); }

std::optional<EvalGraphNodeData> read(RecordStreams& s, std::string_view name, DwgVersion v) {
  return read_solid_history_object(s, name, kind_of(v), v);
}

// The node header: an expression without value, two BL, the identity, a colour, a BL, a handle.
void header(BitWriter& w) {
  w.bl(1).bl(33).bl(29).bs(0).bl(0).bl(33).bl(29);
  // Sixteen doubles that are 1 at i = 0, 5, 10 and 15 and 0 elsewhere form the diagonal of a 4x4
  // matrix, so the node's matrix reads as Matrix4::identity().
  for (int i = 0; i < 16; ++i) w.bd(i % 5 == 0 ? 1 : 0);
  // Colour index 3 and handle 0x269 are the values the pyramid case checks for.
  w.cmc(Color::index(3)).bl(1).handle(4, 0x269);
}

// An embedded block: type, bit count, bits.
void embedded(BitWriter& w, std::int32_t type, const BitWriter& entity) {
  // The bit count is the entity writer's bit position, so the reader takes exactly the bits the
  // entity wrote.
  w.bl(type).bl(static_cast<std::int32_t>(entity.bit_position())).data_bits(entity);
}

BitWriter circle(DwgVersion v) {
  BitWriter c(v);
  // Writes the centre, radius 5, thickness and extrusion. Under block type 18 this decodes to the
  // Circle whose radius the loft test checks.
  c.bd3({1, 2, 0}).bd(5).bt(0).be({0, 0, 1});
  return c;
}

TEST(SolidHistoryReader, NamesAndPrimitives) {
  struct Case {
    std::string name;
    int kind;  // -1: not taken
  };
  // Matching ignores ASCII case only. A trailing space, a missing suffix and an empty name are
  // each rejected (-1).
  const Case cases[] = {
      {"ACSH_BOX_CLASS", 1},       {"acsh_box_class", 1},       {"ACSH_WEDGE_CLASS", 2},  {"ACSH_SPHERE_CLASS", 3},
      {"ACSH_CYLINDER_CLASS", 4},  {"ACSH_CONE_CLASS", 5},      {"ACSH_PYRAMID_CLASS", 6}, {"ACSH_TORUS_CLASS", 7},
      {"ACSH_BOOLEAN_CLASS", 8},   {"ACSH_BREP_CLASS", 9},      {"ACSH_FILLET_CLASS", 10}, {"ACSH_CHAMFER_CLASS", 11},
      {"ACSH_SWEEP_CLASS", 12},    {"ACSH_EXTRUSION_CLASS", 13}, {"ACSH_LOFT_CLASS", 14},  {"ACSH_REVOLVE_CLASS", 15},
      {"ACSH_HISTORY_CLASS", 73},  {"ACSH_BOX_CLASS ", -1},     {"ACSH_BOX", -1},          {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w = writer();
    header(w);
    RecordStreams s = open(w);
    const std::int64_t start = s.main.bit_position();
    const auto data = read(s, c.name, DwgVersion::AC1018);
    ASSERT_EQ(data.has_value(), c.kind >= 0);
    if (data) {
      EXPECT_EQ(eval_graph_node_kind(*data), c.kind);
    } else {
      // A rejected name must not consume any bits of the main stream.
      EXPECT_EQ(s.main.bit_position(), start);
    }
  }

  for (DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1032}) {
    BitWriter w = writer(v);
    header(w);
    // After the header come two BL, a double, sides 6, and two doubles, of which the last is the
    // top radius 5.
    w.bl(1).bl(2).bd(3).bl(6).bd(4).bd(5).bs(kSentinel);
    RecordStreams s = open(w);
    const auto p = std::get<AcshPyramid>(*read(s, "ACSH_PYRAMID_CLASS", v));
    EXPECT_EQ(p.matrix, Matrix4::identity());
    EXPECT_EQ(p.color, Color::index(3));
    EXPECT_EQ(p.handle, 0x269u);
    EXPECT_EQ(p.sides, 6);
    EXPECT_EQ(p.top_radius, 5);
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }
}

TEST(SolidHistoryReader, FilletReadsTheLastCountFirst) {
  BitWriter w = writer();
  header(w);
  // The count 2 of the last list comes before the count 5 of the middle one. Edge 9 fills edges,
  // the next five doubles fill radii_2, and 10 and 11 fill radii_3.
  w.bl(1).bl(2).bl(3).bl(1).bl(9).bl(1).bd(0.5).bl(2).bl(5);
  for (int i = 0; i < 5; ++i) w.bd(i);
  w.bd(10).bd(11).bs(kSentinel);
  RecordStreams s = open(w);
  const auto f = std::get<AcshFillet>(*read(s, "ACSH_FILLET_CLASS", DwgVersion::AC1018));
  EXPECT_EQ(f.edges, (std::vector<std::int32_t>{9}));
  EXPECT_EQ(f.radii_2.size(), 5u);
  EXPECT_EQ(f.radii_3, (std::vector<double>{10, 11}));
  EXPECT_EQ(s.main.read_bit_short(), kSentinel);
}

TEST(SolidHistoryReader, LoftKeepsEveryBlockThatGivesAnEntity) {
  for (DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1024}) {
    BitWriter text(v);
    text.bd(1).bd(2);
    BitWriter w = writer(v);
    header(w);
    // The final 4 is the number of cross-section blocks. Four are written, but only three give an
    // entity.
    w.bl(1).bl(2).bl(4);
    embedded(w, 18, circle(v));
    embedded(w, 1, text);  // kept undecoded
    w.bl(18).bl(0);       // no bits: none, dropped
    embedded(w, 18, circle(v));
    w.bl(1).bl(0).bl(-7);  // a negative size reads nothing
    w.bs(kSentinel);
    RecordStreams s = open(w);
    const auto loft = std::get<AcshLoft>(*read(s, "ACSH_LOFT_CLASS", v));
    // Of the four blocks, the one with no bits is dropped and the undecoded type-1 block is kept,
    // which leaves three.
    ASSERT_EQ(loft.cross_sections.size(), 3u);
    EXPECT_EQ(std::get<Circle>(loft.cross_sections[0].value).radius, 5);
    EXPECT_EQ(std::get<EmbeddedEntity::Unknown>(loft.cross_sections[1].value).bit_count,
              static_cast<std::uint64_t>(text.bit_position()));
    EXPECT_TRUE(loft.guides.empty());
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }
}

TEST(SolidHistoryReader, SweepAndRevolve) {
  BitWriter w = writer(DwgVersion::AC1032);
  header(w);
  w.bl(1).bl(2).bd3({0, 0, 1});
  for (int i = 0; i < 6; ++i) w.bd(i);
  w.b(true).bs(1).bs(2).b(true).b(true).b(false).b(false).b(true).bd3({1, 0, 0});
  // Two 4x4 identity matrices: i % 16 restarts the diagonal pattern for the second sixteen values,
  // so path_entity_transform reads as identity.
  for (int i = 0; i < 32; ++i) w.bd(i % 16 % 5 == 0 ? 1 : 0);
  embedded(w, 18, circle(DwgVersion::AC1032));
  // A path block of type 0 with zero bits gives no entity, so path_entity stays empty.
  w.bl(0).bl(0);
  w.bs(kSentinel);
  RecordStreams s = open(w);
  const auto sweep = std::get<AcshSweep>(*read(s, "ACSH_SWEEP_CLASS", DwgVersion::AC1032));
  EXPECT_TRUE(sweep.sweep.options.solid);
  EXPECT_EQ(sweep.sweep.options.second_option, 2);
  EXPECT_EQ(sweep.sweep.options.path_entity_transform, Matrix4::identity());
  ASSERT_TRUE(sweep.sweep.sweep_entity);
  EXPECT_FALSE(sweep.sweep.path_entity);
  EXPECT_EQ(s.main.read_bit_short(), kSentinel);

  BitWriter r = writer(DwgVersion::AC1018);
  header(r);
  // The two raw doubles after the vector read back as the Vector2D direction {4, 5}.
  r.bl(1).bl(2).bd3({1, 2, 3}).rd(4).rd(5);
  for (int i = 0; i < 6; ++i) r.bd(i);
  r.b(true).b(false);
  embedded(r, 18, circle(DwgVersion::AC1018));
  r.bs(kSentinel);
  RecordStreams rs = open(r);
  const auto revolve = std::get<AcshRevolve>(*read(rs, "ACSH_REVOLVE_CLASS", DwgVersion::AC1018));
  EXPECT_EQ(revolve.direction, (Vector2D{4, 5}));
  EXPECT_EQ(revolve.values[5], 5);
  ASSERT_TRUE(revolve.profile);
  EXPECT_TRUE(std::holds_alternative<Circle>(revolve.profile->value));
  EXPECT_EQ(rs.main.read_bit_short(), kSentinel);
}

TEST(SolidHistoryReader, History) {
  BitWriter w = writer(DwgVersion::AC1027);
  // The history object has no node header: two BL, a handle, a BL and two bits, in the order of
  // AcshHistory's fields.
  w.bl(33).bl(29).handle(4, 0x2E3).bl(1).b(false).b(true).bs(kSentinel);
  RecordStreams s = open(w);
  const auto h = std::get<AcshHistory>(*read(s, "acsh_history_class", DwgVersion::AC1027));
  EXPECT_EQ(h, (AcshHistory{33, 29, 0x2E3, 1, false, true}));
  EXPECT_EQ(s.main.read_bit_short(), kSentinel);
}

}  // namespace
}  // namespace quillmar
