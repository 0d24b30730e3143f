/*
 * Tests of the dynamic-block readers. Each case writes a record with the test bit writer in the
 * order the reader expects, opens it as record streams, runs the reader and checks the decoded
 * fields. Most cases close the record with a sentinel BS and read it back, which shows the reader
 * consumed exactly the written values, no more and no fewer. The cases cover the name dispatch,
 * group-code values, the capped link lists, the parameter, constraint, grip and action layouts,
 * the saturated lookup product, and the evaluation graph with its small bookkeeping kinds.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/block_grip_action_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/block_parameter_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/evaluation_graph_reader.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::kAllDwgVersions;

// The record's own handle, which the written handle references are resolved against.
constexpr Handle kHandle = 0x50;
// Written after each payload; reading it back as the next BS proves the reader stopped exactly at
// the end of that payload.
constexpr std::uint16_t kSentinel = 0x2BCD;

// Writers default to AC1018, and every writer uses kHandle as the record handle.
BitWriter writer(DwgVersion v = DwgVersion::AC1018) { return testing_support::object_writer(v, kHandle); }
// Turns the finished record back into streams for the same version, which the reader under test
// then reads from.
RecordStreams open(const BitWriter& w) { return testing_support::open_object_record(w.finish_record(500), w.version()); }

// An EvalExpr with no value, then the element's name and three BL.
void element(BitWriter& w, std::string_view name = "el") {
  // Three BL of the expression, then BS 0 as its group code, which reads no value, then a fourth
  // BL.
  w.bl(1).bl(2).bl(3).bs(0).bl(4);
  // The three BL after the name land in the element's value fields; ParameterParts checks the
  // third one as 7.
  w.text(name).bl(5).bl(6).bl(7);
}

// The one-point parameter part, shared here by the point and user parameters.
void one_point(BitWriter& w) {
  element(w);
  // Flags true then false, the point (1, 2, 3), a list of one link {9, "a"}, an empty second list,
  // and the value 11.
  w.b(true).b(false).bd3({1, 2, 3}).bl(1).bl(9).text("a").bl(0).bl(11);
}

// The two-point parameter part. link_counts gives the BL count written before each of the four
// link lists, so that negative counts can be tested.
void two_point(BitWriter& w, std::vector<std::int32_t> link_counts = {0, 0, 0, 0}) {
  element(w);
  w.b(false).b(true).bd3({1, 2, 3}).bd3({4, 5, 6});
  for (std::int32_t c : link_counts) {
    w.bl(c);
    // Link ids run 0, 1, ..., so a read link can be matched to its place in the list.
    for (std::int32_t i = 0; i < c; ++i) w.bl(i).text("link");
  }
  // Four BL and a BS close the part; the BS 25 is what short_value reads.
  w.bl(21).bl(22).bl(23).bl(24).bs(25);
}

// A value set: BL 1, then three BD of which 9.5 reads as the maximum, then BS 2 giving the count
// of the two values 1 and 2.
void value_set(BitWriter& w) { w.bl(1).bd(0.5).bd(9.5).bd(0.25).bs(2).bd(1).bd(2); }

// Names map to kinds in any letter case but only as whole names. A trailing space, an empty name
// and BLOCKVISIBILITYPARAMETER all give none, and several aliases share one kind, such as four
// names for 17.
TEST(DynamicBlockReader, EveryNameReachesItsKind) {
  struct Case {
    std::string name;
    int kind;  // -1: not handled
  };
  const Case cases[] = {
      {"BLOCKXYGRIP", 27}, {"blockxygrip", 27}, {"BlockXyGrip", 27}, {"BLOCKXYGRIP ", -1},
      {"EVALUATION_GRAPH", 72}, {"acad_evaluation_graph", 72}, {"", -1}, {"BLOCKVISIBILITYPARAMETER", -1},
      {"BLOCKREPRESENTATION", 17}, {"ACDB_BLOCKREPRESENTATION_DATA", 17}, {"DYNAMICBLOCKPURGEPREVENTER", 17},
      {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", 17}, {"DYNAMICBLOCKPROXYNODE", 18},
      {"ACDB_DYNAMICBLOCKPROXYNODE", 18}, {"BLOCKGRIPLOCATIONCOMPONENT", 19}, {"BLOCKALIGNMENTGRIP", 20},
      {"BLOCKFLIPGRIP", 21}, {"BLOCKLINEARGRIP", 22}, {"BLOCKLOOKUPGRIP", 23}, {"BLOCKPOLARGRIP", 24},
      {"BLOCKROTATIONGRIP", 25}, {"BLOCKVISIBILITYGRIP", 26}, {"BLOCKPROPERTIESTABLEGRIP", 28},
      {"BLOCKALIGNMENTPARAMETER", 29}, {"BLOCKBASEPOINTPARAMETER", 30}, {"BLOCKFLIPPARAMETER", 31},
      {"BLOCKLINEARPARAMETER", 32}, {"BLOCKLOOKUPPARAMETER", 33}, {"BLOCKPOINTPARAMETER", 34},
      {"BLOCKPOLARPARAMETER", 35}, {"BLOCKROTATIONPARAMETER", 36}, {"BLOCKUSERPARAMETER", 37},
      {"BLOCKXYPARAMETER", 39}, {"BLOCKANGULARCONSTRAINTPARAMETER", 40},
      {"BLOCKDIAMETRICCONSTRAINTPARAMETER", 41}, {"BLOCKRADIALCONSTRAINTPARAMETER", 42},
      {"BLOCKALIGNEDCONSTRAINTPARAMETER", 43}, {"BLOCKLINEARCONSTRAINTPARAMETER", 44},
      {"BLOCKHORIZONTALCONSTRAINTPARAMETER", 45}, {"BLOCKVERTICALCONSTRAINTPARAMETER", 46},
      {"BLOCKPARAMDEPENDENCYBODY", 47}, {"ACDBBLOCKPARAMDEPENDENCYBODY", 47}, {"BLOCKMOVEACTION", 48},
      {"BLOCKFLIPACTION", 49}, {"BLOCKROTATEACTION", 50}, {"BLOCKSCALEACTION", 51}, {"BLOCKARRAYACTION", 52},
      {"BLOCKLOOKUPACTION", 53}, {"BLOCKSTRETCHACTION", 54}, {"BLOCKPOLARSTRETCHACTION", 55},
      {"BLOCKPROPERTIESTABLE", 56}, {"BLOCKANGULARCONSTRAINTPARAMETERENTITY", 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w = writer();
    // Only the kind is checked, so a few zero values suffice; a reader that wants more reads zeros
    // past them, as missing data reads as zeros.
    w.bl(0).bl(0).bl(0).bs(0);
    RecordStreams s = open(w);
    // The position before the read, used to show that an unhandled name leaves the main stream
    // where it was.
    const std::int64_t start = s.main.bit_position();
    const auto data = read_dynamic_block_object(s, c.name);
    // A kind of -1 marks a name that must give no payload.
    ASSERT_EQ(data.has_value(), c.kind >= 0);
    if (data) {
      EXPECT_EQ(eval_graph_node_kind(*data), c.kind);
    } else {
      EXPECT_EQ(s.main.bit_position(), start);
    }
  }
}

TEST(DynamicBlockReader, GroupCodeValues) {
  // Run for two versions, since texts and handles go through the record's own text and handle
  // readers.
  for (DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1027}) {
    BitWriter w = writer(v);
    // Values in the order the codes below are read: a text, two 2RD written as RD pairs, a BD, a
    // BS, a BL, and a handle reference resolving to 0x77.
    w.text("t").rd(1.5).rd(2.5).rd(3.5).rd(4.5).bd(6.25).bs(70).bl(90).handle(5, 0x77).bs(kSentinel);
    RecordStreams s = open(w);
    // Each call reads one value; the code alone decides its type and width.
    EXPECT_EQ(read_group_code_value(s, 1).value, (GroupCodeValue{std::string("t")}.value));
    EXPECT_EQ(std::get<Vector2D>(read_group_code_value(s, 10).value), (Vector2D{1.5, 2.5}));
    EXPECT_EQ(std::get<Vector2D>(read_group_code_value(s, 11).value), (Vector2D{3.5, 4.5}));
    EXPECT_EQ(std::get<double>(read_group_code_value(s, 40).value), 6.25);
    EXPECT_EQ(std::get<std::int16_t>(read_group_code_value(s, 70).value), 70);
    EXPECT_EQ(std::get<std::int32_t>(read_group_code_value(s, 90).value), 90);
    EXPECT_EQ(std::get<GroupCodeValue::HandleValue>(read_group_code_value(s, 91).value).handle, 0x77u);
    // Codes 0 and 300 are outside the table and read no bits.
    EXPECT_TRUE(std::holds_alternative<GroupCodeValue::None>(read_group_code_value(s, 0).value));
    EXPECT_TRUE(std::holds_alternative<GroupCodeValue::None>(read_group_code_value(s, 300).value));
    // The sentinel is still next after codes 0 and 300, so those codes consumed nothing.
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }
}

TEST(DynamicBlockReader, ValueLinkListCounts) {
  BitWriter w = writer();
  // A count of -5, then a count of 2 with the links {1, "x"} and {2, "y"}, with a sentinel after
  // each list.
  w.bl(-5).bs(kSentinel).bl(2).bl(1).text("x").bl(2).text("y").bs(kSentinel);
  RecordStreams s = open(w);
  // The negative count reads as none, and no link bits are consumed.
  EXPECT_TRUE(read_block_value_link_list(s).empty());
  EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  const auto links = read_block_value_link_list(s);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[1], (BlockValueLink{2, "y"}));
  EXPECT_EQ(s.main.read_bit_short(), kSentinel);

  // 250000 announced: at most 100000, and only as many as the bits left can start.
  BitWriter big = writer();
  big.bl(250000);
  // More links are written than the cap allows, so the cap and not the record's end decides the
  // size.
  for (int i = 0; i < 120000; ++i) big.bl(0).text("");
  RecordStreams bs = open(big);
  EXPECT_EQ(read_block_value_link_list(bs).size(), 100000u);
}

TEST(DynamicBlockReader, ParameterParts) {
  BitWriter w = writer();
  // A point parameter is the one-point part followed by two texts and the label point.
  one_point(w);
  w.text("p1").text("p2").bd3({7, 8, 9}).bs(kSentinel);
  RecordStreams s = open(w);
  const auto p = std::get<BlockPointParameter>(*read_dynamic_block_object(s, "BLOCKPOINTPARAMETER"));
  EXPECT_EQ(p.element.name, "el");
  // The third BL after the element name, written as 7 by element().
  EXPECT_EQ(p.element.value_3, 7);
  EXPECT_TRUE(p.flag_1);
  EXPECT_EQ(p.point, (Vector3D{1, 2, 3}));
  ASSERT_EQ(p.links_1.size(), 1u);
  EXPECT_EQ(p.links_1[0], (BlockValueLink{9, "a"}));
  // The BL after the two link lists.
  EXPECT_EQ(p.value, 11);
  EXPECT_EQ(p.text_2, "p2");
  EXPECT_EQ(p.label_point, (Vector3D{7, 8, 9}));
  EXPECT_EQ(s.main.read_bit_short(), kSentinel);

  // Counts 0, -1, 2, 0: two links, from the third list.
  BitWriter t = writer();
  two_point(t, {0, -1, 2, 0});
  t.bs(kSentinel);
  RecordStreams ts = open(t);
  // The two-point part has its own reader, so it is checked without a kind around it; the sentinel
  // then shows the closing four BL and the BS were consumed.
  const BlockTwoPointParameter two = read_block_2pt_parameter_common(ts);
  // The second list's count of -1 reads as none.
  EXPECT_TRUE(two.links_2.empty());
  EXPECT_EQ(two.links_3.size(), 2u);
  EXPECT_EQ(two.second_point, (Vector3D{4, 5, 6}));
  EXPECT_EQ(two.short_value, 25);
  EXPECT_EQ(ts.main.read_bit_short(), kSentinel);
}

TEST(DynamicBlockReader, UserParameterValueByCode) {
  // The value code decides the value's layout: 40 reads a BD, while 300 reads nothing.
  for (const std::uint16_t code : {std::uint16_t{40}, std::uint16_t{300}}) {
    BitWriter w = writer(DwgVersion::AC1024);
    one_point(w);
    // After the one-point part come a BS, a handle reference to 0x66, a text, and then the value
    // code.
    w.bs(3).handle(5, 0x66).text("u").bs(code);
    if (code == 40) w.bd(2.5);
    w.bs(kSentinel);
    RecordStreams s = open(w);
    const auto p = std::get<BlockUserParameter>(*read_dynamic_block_object(s, "BLOCKUSERPARAMETER"));
    EXPECT_EQ(p.handle, 0x66u);
    // The code is kept as a signed BS.
    EXPECT_EQ(p.value_code, static_cast<std::int16_t>(code));
    if (code == 40) {
      EXPECT_EQ(std::get<double>(p.value.value), 2.5);
    } else {
      EXPECT_TRUE(std::holds_alternative<GroupCodeValue::None>(p.value.value));
    }
    // The sentinel is read as the parameter's closing BS, short_2, which shows that code 300
    // consumed no bits before it.
    EXPECT_EQ(p.short_2, static_cast<std::int16_t>(kSentinel));
  }
}

TEST(DynamicBlockReader, AngularConstraintObjectAndEntityReadTheSame) {
  // Run for every version, since the handle and the texts are read by each version's own rules.
  for (DwgVersion v : kAllDwgVersions) {
    BitWriter w = writer(v);
    two_point(w);
    // After the two-point part come a handle to 0x90, two 3BD points, two texts, a BD and a flag,
    // and then the value set.
    w.handle(5, 0x90).bd3({1, 0, 0}).bd3({0, 1, 0}).text("ang").text("expr").bd(0.75).b(true);
    value_set(w);
    w.bs(kSentinel);
    // Two streams over the same bytes, one for each name.
    RecordStreams a = open(w);
    RecordStreams b = open(w);
    const auto object = std::get<BlockAngularConstraintParameter>(
        *read_dynamic_block_object(a, "BLOCKANGULARCONSTRAINTPARAMETER"));
    const auto entity = std::get<BlockAngularConstraintParameterEntity>(
        *read_dynamic_block_object(b, "BLOCKANGULARCONSTRAINTPARAMETERENTITY"));
    // Both types share the BlockAngularConstraint part, which must match field for field; the two
    // names differ only in their kind, 40 and 65.
    EXPECT_EQ(static_cast<const BlockAngularConstraint&>(object), static_cast<const BlockAngularConstraint&>(entity));
    EXPECT_EQ(object.handle, 0x90u);
    EXPECT_EQ(object.point_2, (Vector3D{0, 1, 0}));
    EXPECT_EQ(object.text_2, "expr");
    EXPECT_TRUE(object.flag);
    // From value_set(): BS 2, then the values 1 and 2.
    EXPECT_EQ(object.value_set.values, (std::vector<double>{1, 2}));
    EXPECT_EQ(a.main.read_bit_short(), kSentinel);
    EXPECT_EQ(b.main.read_bit_short(), kSentinel);
  }
}

TEST(DynamicBlockReader, ConstraintParameter) {
  BitWriter w = writer(DwgVersion::AC1027);
  two_point(w);
  // A linear constraint is the two-point part, a handle, two texts and a BD value, followed by the
  // value set; unlike the angular constraint it has no points and no flag.
  w.handle(5, 0x91).text("d1").text("d1=5").bd(5);
  value_set(w);
  w.bs(kSentinel);
  RecordStreams s = open(w);
  const auto p = std::get<BlockLinearConstraintParameter>(*read_dynamic_block_object(s, "BLOCKLINEARCONSTRAINTPARAMETER"));
  EXPECT_EQ(p.handle, 0x91u);
  EXPECT_EQ(p.text_2, "d1=5");
  EXPECT_EQ(p.value, 5);
  // The second of the value set's three BD.
  EXPECT_EQ(p.value_set.maximum, 9.5);
  EXPECT_EQ(s.main.read_bit_short(), kSentinel);
}

TEST(DynamicBlockReader, GripsAndActions) {
  BitWriter w = writer();
  element(w);
  // An XY grip: the element, two BL, the grip position, a flag, and a BL that value_3 reads.
  w.bl(1).bl(2).bd3({3, 4, 5}).b(true).bl(6).bs(kSentinel);
  RecordStreams s = open(w);
  const auto g = std::get<BlockXyGrip>(*read_dynamic_block_object(s, "BLOCKXYGRIP"));
  EXPECT_EQ(g.position, (Vector3D{3, 4, 5}));
  EXPECT_EQ(g.value_3, 6);
  EXPECT_EQ(s.main.read_bit_short(), kSentinel);

  // Polar stretch: handles, then one BS for each.
  BitWriter p = writer(DwgVersion::AC1024);
  element(p);
  // The action part is a 3BD, one handle 0x20 and one value 8; six links follow with no count
  // written before them.
  p.bd3({1, 1, 1}).bl(1).handle(5, 0x20).bl(1).bl(8);
  for (int i = 0; i < 6; ++i) p.bl(i).text("l");
  // One 2RD point written as two RD, two entity handles followed by their codes 7 and 9, and then
  // one value 42.
  p.bl(1).rd(1).rd(2).bl(2).handle(5, 0x21).handle(5, 0x22).bs(7).bs(9).bl(1).bl(42).bs(kSentinel);
  RecordStreams ps = open(p);
  const auto a = std::get<BlockPolarStretchAction>(*read_dynamic_block_object(ps, "BLOCKPOLARSTRETCHACTION"));
  EXPECT_EQ(a.handles, (std::vector<Handle>{0x20}));
  // The base action keeps its own values list, 8, which the polar stretch's own values, 42, hides.
  EXPECT_EQ(static_cast<const BlockAction&>(a).values, (std::vector<std::int32_t>{8}));
  EXPECT_EQ(a.links[5].id, 5);
  EXPECT_EQ(a.points, (std::vector<Vector2D>{{1, 2}}));
  EXPECT_EQ(a.entity_handles, (std::vector<Handle>{0x21, 0x22}));
  EXPECT_EQ(a.entity_codes, (std::vector<std::int16_t>{7, 9}));
  EXPECT_EQ(a.values, (std::vector<std::int32_t>{42}));
  EXPECT_EQ(ps.main.read_bit_short(), kSentinel);

  // Stretch: a handle entry with no indices is followed at once by the next one.
  BitWriter st = writer(DwgVersion::AC1018);
  element(st);
  // The action part with no handles or values, then two links and one more BL.
  st.bd3({}).bl(0).bl(0).bl(1).text("a").bl(2).text("b").bl(0);
  // Two handle entries, each a handle and a BS count of BL indices: 0x30 with none, and 0x31 with
  // 4 and 5.
  st.bl(2).handle(5, 0x30).bs(0).handle(5, 0x31).bs(2).bl(4).bl(5);
  // One id entry 77 whose BS count of -1 reads as no indices, followed by the offset.
  st.bl(1).bl(77).bs(static_cast<std::uint16_t>(-1)).bd3({1, 2, 3}).bs(kSentinel);
  RecordStreams ss = open(st);
  const auto stretch = std::get<BlockStretchAction>(*read_dynamic_block_object(ss, "BLOCKSTRETCHACTION"));
  ASSERT_EQ(stretch.handle_entries.size(), 2u);
  EXPECT_TRUE(stretch.handle_entries[0].indices.empty());
  EXPECT_EQ(stretch.handle_entries[1], (BlockStretchHandleEntry{0x31, {4, 5}}));
  EXPECT_EQ(stretch.id_entries, (std::vector<BlockStretchIdEntry>{{77, {}}}));
  EXPECT_EQ(stretch.offset, (Vector3D{1, 2, 3}));
  EXPECT_EQ(ss.main.read_bit_short(), kSentinel);
}

TEST(DynamicBlockReader, LookupActionProduct) {
  // The product is clamped to the int32 range: 70000 x 70000 = 4900000000 gives 2147483647, and
  // -70000 x 70000 gives the minimum.
  EXPECT_EQ(saturated_product(3, 4), 12);
  EXPECT_EQ(saturated_product(70000, 70000), 2147483647);
  EXPECT_EQ(saturated_product(-70000, 70000), -2147483647 - 1);
  EXPECT_EQ(saturated_product(-3, 4), -12);

  struct Case {
    std::int32_t a, b;
    std::size_t expected;
  };
  // Cells and entries each number a x b, and a negative or zero product reads none: -3 x 4 = -12
  // gives 0.
  for (const Case c : {Case{3, 4, 12}, Case{-3, 4, 0}, Case{0, 9, 0}}) {
    BitWriter w = writer();
    element(w);
    w.bd3({}).bl(0).bl(0).bl(c.a).bl(c.b);
    for (std::size_t i = 0; i < c.expected; ++i) w.text("cell");
    // Each entry is three links, each a BL and a text, followed by two flags.
    for (std::size_t i = 0; i < c.expected; ++i) w.bl(1).text("x").bl(2).text("y").bl(3).text("z").b(true).b(false);
    // The action's closing flag.
    w.b(true).bs(kSentinel);
    RecordStreams s = open(w);
    const auto a = std::get<BlockLookupAction>(*read_dynamic_block_object(s, "BLOCKLOOKUPACTION"));
    EXPECT_EQ(a.cells.size(), c.expected);
    EXPECT_EQ(a.entries.size(), c.expected);
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }

  // 70000 x 70000 in a small record: the lists end with the record, at once.
  BitWriter w = writer();
  element(w);
  w.bd3({}).bl(0).bl(0).bl(70000).bl(70000);
  RecordStreams s = open(w);
  // A reader that looped over the full clamped product would not finish within a second; the
  // record's end stops it instead.
  const auto start = std::chrono::steady_clock::now();
  const auto a = std::get<BlockLookupAction>(*read_dynamic_block_object(s, "BLOCKLOOKUPACTION"));
  EXPECT_LT(a.cells.size(), 100u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(DynamicBlockReader, EvaluationGraphAndSmallKinds) {
  BitWriter w = writer(DwgVersion::AC1032);
  // Two BL, no nodes, then three edges.
  w.bl(0).bl(32).bl(0).bl(3);
  for (int e = 0; e < 3; ++e) {
    // Each edge is ten BL, so the last value of edge 2 is 2 x 10 + 9 = 29.
    for (int i = 0; i < 10; ++i) w.bl(e * 10 + i);
  }
  w.bs(kSentinel);
  RecordStreams s = open(w);
  const auto g = std::get<EvaluationGraph>(*read_dynamic_block_object(s, "EVALUATION_GRAPH"));
  EXPECT_TRUE(g.nodes.empty());
  ASSERT_EQ(g.edges.size(), 3u);
  EXPECT_EQ(g.edges[2].values[9], 29);
  EXPECT_EQ(s.main.read_bit_short(), kSentinel);

  BitWriter n = writer(DwgVersion::AC1015);
  // Two BL, then one node of three BL, a handle to 0x2E2 and four BL of -1, then no edges.
  n.bl(0).bl(32).bl(1).bl(0).bl(32).bl(1).handle(4, 0x2E2).bl(-1).bl(-1).bl(-1).bl(-1).bl(0).bs(kSentinel);
  RecordStreams ns = open(n);
  const auto graph = std::get<EvaluationGraph>(*read_dynamic_block_object(ns, "ACAD_EVALUATION_GRAPH"));
  ASSERT_EQ(graph.nodes.size(), 1u);
  EXPECT_EQ(graph.nodes[0], (EvalGraphNodeEntry{0, 32, 1, 0x2E2, -1, -1, -1, -1, 2}));
  EXPECT_EQ(ns.main.read_bit_short(), kSentinel);

  // Both purge-preventer names read as block representation data: a BS, then the block handle.
  for (const char* name : {"DYNAMICBLOCKPURGEPREVENTER", "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION"}) {
    BitWriter r = writer(DwgVersion::AC1024);
    r.bs(1).handle(5, 0x44).bs(kSentinel);
    RecordStreams rs = open(r);
    EXPECT_EQ(std::get<BlockRepresentationData>(*read_dynamic_block_object(rs, name)),
              (BlockRepresentationData{1, 0x44}));
    EXPECT_EQ(rs.main.read_bit_short(), kSentinel);
  }

  BitWriter t = writer();
  // A properties table reads nothing, so the sentinel is the first value.
  t.bs(kSentinel);
  RecordStreams ts = open(t);
  EXPECT_TRUE(std::holds_alternative<BlockPropertiesTable>(*read_dynamic_block_object(ts, "BLOCKPROPERTIESTABLE")));
  EXPECT_EQ(ts.main.read_bit_short(), kSentinel);
}

}  // namespace
}  // namespace quillmar
