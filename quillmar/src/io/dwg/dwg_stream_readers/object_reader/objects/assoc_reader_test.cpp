/*
 * These tests check the associative-object reader. Each one writes a record with a BitWriter for
 * one version, opens it as RecordStreams, runs a reader and checks the parsed fields. Most then
 * read kSentinel back from the main stream, which shows the reader stopped exactly at the end of
 * the fields under test. The helpers action_common and dependency_common write the shared prefixes
 * so a test can append its class's own fields after them. The cases cover name lookup, value
 * codes, version gates, point references, chained references, record-end limits and a record with
 * huge counts that must still parse quickly.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_body_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_param_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/constraint_group_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dimassoc_reader.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::kind_of;

// Every test record is written for this object handle.
constexpr Handle kHandle = 0x50;
// The BS written after the fields under test; reading it back unchanged proves the reader took
// neither more nor fewer bits than were written.
constexpr std::uint16_t kSentinel = 0x2BCD;

// AC1018 is the default for tests where the version does not change the layout.
BitWriter writer(DwgVersion v = DwgVersion::AC1018) { return testing_support::object_writer(v, kHandle); }
// The streams are opened for the writer's own version, so the reader sees the same layout the
// writer produced.
RecordStreams open(const BitWriter& w) { return testing_support::open_object_record(w.finish_record(500), w.version()); }

// The stream kind is always derived from the same version, so tests cannot pass a mismatched pair.
std::optional<AssocData> read(RecordStreams& s, std::string_view name, DwgVersion v) {
  return read_assoc_object(s, name, kind_of(v), v);
}

// An action of class version 1: no parameter lists.
void action_common(BitWriter& w, std::uint16_t class_version = 1) {
  // The BL 1 before the bit and handle 0x12 is the count that makes the single (0x12, true)
  // dependency; handle 0x10 is read back as the network.
  w.bs(class_version).bl(2).handle(4, 0x10).handle(4, 0x11).bl(3).bl(4).bl(1).b(true).handle(4, 0x12);
  // Only class version 2 or higher carries these lists, and the BL 1 with handle 0x13 gives the
  // one param handle ActionVersionGatesTheLists expects.
  if (class_version >= 2) w.bs(0).bl(1).handle(4, 0x13).bs(0).bl(0);
}

void dependency_common(BitWriter& w) {
  // The text becomes the dependency name that GeomDependencyByVersion checks as "dep".
  w.bs(2).bl(1).b(true).b(false).b(true).b(false).bl(7).handle(5, 0x20).b(true).text("dep");
  // The three handles fill links (links[2] is 0x23) and the closing BL 9 becomes tail_value.
  w.handle(4, 0x21).handle(4, 0x22).handle(4, 0x23).bl(9);
}

// Lowercase, the shorter ASSOC form and the short aliases must match, while a trailing space or an
// empty string must not. A name outside the family must also leave the main stream where it was.
TEST(AssocReader, NamesReachTheirKinds) {
  struct Case {
    std::string name;
    std::size_t index;  // variant index; npos: not taken
  };
  constexpr std::size_t kNo = std::string::npos;
  const Case cases[] = {
      {"ACDBASSOCNETWORK", 5}, {"acdbassocnetwork", 5}, {"ASSOCNETWORK", 5}, {"ACDBPERSSUBENTMANAGER", 25},
      {"PERSUBENTMGR", 25}, {"ACDBDIMASSOC", 24}, {"DIMASSOC", 24}, {"ACDBASSOCALIGNEDIMACTIONBODY", 6},
      {"ACDBASSOCACTION", 4}, {"ACDBASSOCDEPENDENCY", 0}, {"ACDBASSOCGEOMDEPENDENCY", 2},
      {"ACDBASSOCVERTEXACTIONPARAM", 19}, {"ACDBASSOCOSNAPPOINTREFACTIONPARAM", 13},
      {"ACDBASSOCPERSSUBENTMANAGER", 7}, {"ACDBASSOCNETWORK ", kNo}, {"ASSOCNOTHING", kNo}, {"", kNo},
      {"ACDBASSOCARRAYRECTANGULARPARAMETERS", 21}, {"ASSOCVIEWSTYLEACTIONPARAM", 27},
      {"ASSOCEDGEFILLETACTIONBODY", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_assoc_class_name(c.name), c.index != kNo);
    BitWriter w = writer();
    // One zero BS gives each reader something to start on; only the variant index is checked here,
    // not the parsed contents.
    w.bs(0);
    RecordStreams s = open(w);
    // Captured so that a rejected name can be shown to have read no bits at all.
    const std::int64_t start = s.main.bit_position();
    const auto data = read(s, c.name, DwgVersion::AC1018);
    ASSERT_EQ(data.has_value(), c.index != kNo);
    if (data) {
      EXPECT_EQ(data->index(), c.index);
    } else {
      EXPECT_EQ(s.main.bit_position(), start);
    }
  }
  // A class name from the class record is returned as given, even for a DXF name outside the
  // family such as "X".
  const std::string given = "AcDbAssocNetwork";
  EXPECT_EQ(assoc_acdb_class_name(&given, "X"), given);
  EXPECT_EQ(assoc_acdb_class_name(nullptr, "ACDBPERSSUBENTMANAGER"), "AcDbPersSubentManager");
  EXPECT_EQ(assoc_acdb_class_name(nullptr, "ACDBASSOC2DCONSTRAINTGROUP"), "AcDbAssoc2dConstraintGroup");
  EXPECT_EQ(assoc_acdb_class_name(nullptr, "DIMASSOC"), "AcDbDimAssoc");
  EXPECT_EQ(assoc_acdb_class_name(nullptr, "LAYER"), std::nullopt);
}

// The group code alone picks the alternative. For example, 70 reads a BS, 90 a BL, 280 an RC, 40 a
// BD, and 1 a text, while 0, 10 and 290 read no payload at all.
TEST(AssocReader, ValueCodes) {
  struct Case {
    std::uint16_t code;
    std::size_t index;  // None, Double, Long, Short, Byte, Handle, Text
  };
  const Case cases[] = {{0, 0},    {10, 0},   {1072, 0}, {5, 5},    {32769, 5}, {325, 5},  {1, 6},
                        {1005, 6}, {40, 1},   {1041, 1}, {70, 3},   {1070, 3},  {90, 2},   {1071, 2},
                        {280, 4},  {289, 4},  {290, 0},  {105, 5},  {100, 6},   {469, 1},  {479, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    BitWriter w = writer(DwgVersion::AC1024);
    // The code BS comes first, and the switch below writes exactly the payload the expected
    // alternative should consume.
    w.bs(c.code);
    switch (c.index) {
      case 1: w.bd(1.5); break;
      case 2: w.bl(77); break;
      case 3: w.bs(12); break;
      case 4: w.rc(9); break;
      case 5: w.handle(5, 0x44); break;
      case 6: w.text("v"); break;
      default: break;
    }
    w.bs(kSentinel);
    RecordStreams s = open(w);
    const AssocValue v = read_assoc_value(s);
    EXPECT_EQ(v.code, c.code);
    EXPECT_EQ(v.value.index(), c.index);
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }
}

// Class version 1 must read no param lists; the sentinel proves those bits are not taken.
TEST(AssocReader, ActionVersionGatesTheLists) {
  for (std::uint16_t version : {1, 2}) {
    BitWriter w = writer();
    action_common(w, version);
    w.bs(kSentinel);
    RecordStreams s = open(w);
    const auto a = std::get<AssocAction>(*read(s, "ACDBASSOCACTION", DwgVersion::AC1018)).action;
    EXPECT_EQ(a.network, 0x10u);
    EXPECT_EQ(a.dependencies, (std::vector<std::pair<Handle, bool>>{{0x12, true}}));
    EXPECT_EQ(a.param_handles.size(), version >= 2 ? 1u : 0u);
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }
}

// Before AC1027 the body part is read; at AC1027 and AC1032 nothing is written and the part must
// stay equal to its default.
TEST(AssocReader, BodyPartByVersion) {
  for (DwgVersion v : {DwgVersion::AC1024, DwgVersion::AC1027, DwgVersion::AC1032}) {
    BitWriter w = writer(v);
    if (v < DwgVersion::AC1027) {
      // Traced: the BL 1 before handle 0x30 yields handles {0x30}, and the handle after BL 4
      // becomes extra_handle 0x31.
      w.bl(1).bl(2).bl(1).handle(4, 0x30).bl(3).bl(0).bl(4).handle(4, 0x31);
    }
    w.bs(kSentinel);
    RecordStreams s = open(w);
    const AssocActionBodyPart p = read_assoc_counted_part(s, v);
    if (v < DwgVersion::AC1027) {
      EXPECT_EQ(p.handles, (std::vector<Handle>{0x30}));
      EXPECT_EQ(p.extra_handle, 0x31u);
    } else {
      EXPECT_EQ(p, AssocActionBodyPart{});
    }
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }
}

// The start of the body depends on the version: before AC1027 a version BL and a counted part,
// from AC1027 a BS, a BL and a handle. Both then share the BS value and two handles.
TEST(AssocReader, AnnotationBodiesStartByVersion) {
  for (DwgVersion v : {DwgVersion::AC1021, DwgVersion::AC1024, DwgVersion::AC1027}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = writer(v);
    if (v < DwgVersion::AC1027) {
      w.bl(1).bl(1).bl(2).bl(0).bl(3).bl(1);  // version, then a part with one value parameter
      // One value parameter whose name is "p", matching the count of one written just above.
      w.bl(0).text("p").bl(0).bl(0).handle(4, 0);
    } else {
      // From AC1027 the BL 5 becomes body_value and handle 0x60 becomes body_handle.
      w.bs(2).bl(5).handle(4, 0x60);
    }
    w.bs(7).handle(5, 0x61).handle(5, 0x62).bs(kSentinel);
    RecordStreams s = open(w);
    const auto b = std::get<AssocAnnotationActionBody>(*read(s, "ACDBASSOCROTATEDDIMACTIONBODY", v));
    EXPECT_EQ(b.kind, AnnotationBodyKind::RotatedDim);
    EXPECT_EQ(b.value, 7);
    EXPECT_EQ(b.handles[0], 0x61u);
    EXPECT_EQ(b.handles[1], 0x62u);
    if (v < DwgVersion::AC1027) {
      EXPECT_EQ(b.part.value_params.size(), 1u);
    } else {
      EXPECT_EQ(b.body_value, 5);
      EXPECT_EQ(b.body_handle, 0x60u);
    }
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }
}

// From AC1027 an extra BL comes before the name and becomes value_1; earlier versions leave
// value_1 at 0.
TEST(AssocReader, ActionParamsByVersion) {
  for (DwgVersion v : {DwgVersion::AC1024, DwgVersion::AC1027}) {
    BitWriter w = writer(v);
    w.bs(1);
    if (v >= DwgVersion::AC1027) w.bl(2);
    w.text("param").bs(kSentinel);
    RecordStreams s = open(w);
    const auto p = std::get<AssocActionParam>(*read(s, "ACDBASSOCACTIONPARAM", v)).param;
    EXPECT_EQ(p.name, "param");
    EXPECT_EQ(p.value_1, v >= DwgVersion::AC1027 ? 2 : 0);
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }

  // Point references: count_2 of 0 gives one handle, 1 gives H, H, BL, H.
  for (std::int32_t count_2 : {0, 1}) {
    BitWriter w = writer(DwgVersion::AC1024);
    w.bs(1).text("p").bs(1).bs(2).bl(1).handle(4, 0x70).bs(3).bl(count_2).handle(4, 0x71);
    if (count_2 != 0) w.handle(4, 0x72).bl(9).handle(4, 0x73);
    // After the reference come the RC read as osnap_mode (6) and the BD read as parameter (0.5).
    w.bs(4).rc(6).bd(0.5).bs(kSentinel);
    RecordStreams s = open(w);
    const auto p = std::get<AssocOsnapPointRefActionParam>(*read(s, "ACDBASSOCOSNAPPOINTREFACTIONPARAM", DwgVersion::AC1024));
    EXPECT_EQ(p.param.params, (std::vector<Handle>{0x70}));
    EXPECT_EQ(p.param.handle_1, 0x71u);
    EXPECT_EQ(p.param.handle_3, count_2 != 0 ? 0x73u : 0u);
    EXPECT_EQ(p.osnap_mode, 6);
    EXPECT_EQ(p.parameter, 0.5);
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }

  EXPECT_EQ(edge_curve_kind(42), 5);
  EXPECT_EQ(edge_curve_kind(12), 0);

  // At AC1032 with an empty name, handle 0x80 becomes the dependency; the negative and large
  // coordinates must come back exactly as written.
  BitWriter vw = writer(DwgVersion::AC1032);
  vw.bs(0).bl(0).text("").bl(1).handle(4, 0x80).bl(2).bd3({-54.05, 11789.65, 0}).bs(kSentinel);
  RecordStreams vs = open(vw);
  const auto vertex = std::get<AssocVertexActionParam>(*read(vs, "ACDBASSOCVERTEXACTIONPARAM", DwgVersion::AC1032));
  EXPECT_EQ(vertex.param.dependency, 0x80u);
  EXPECT_EQ(vertex.point, (Vector3D{-54.05, 11789.65, 0}));
  EXPECT_EQ(vs.main.read_bit_short(), kSentinel);
}

// The shared dependency fields come first; the three extra BLs exist only up to AC1024.
TEST(AssocReader, GeomDependencyByVersion) {
  for (DwgVersion v : {DwgVersion::AC1024, DwgVersion::AC1027}) {
    BitWriter w = writer(v);
    dependency_common(w);
    w.bs(1).b(true).text("geom");
    if (v <= DwgVersion::AC1024) w.bl(1).bl(2).bl(3);
    w.b(true).bs(kSentinel);
    RecordStreams s = open(w);
    const auto d = std::get<AssocGeomDependency>(*read(s, "ACDBASSOCGEOMDEPENDENCY", v));
    EXPECT_EQ(d.dependency.name, "dep");
    EXPECT_EQ(d.dependency.links[2], 0x23u);
    EXPECT_EQ(d.dependency.tail_value, 9);
    EXPECT_EQ(d.name, "geom");
    EXPECT_TRUE(d.flag_2);
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }
}

TEST(AssocReader, DimAssocSlotsAndPointRefs) {
  // Associativity 5: slots 0 and 2. Osnap 1 ends after the four values; 6 reads the rest.
  BitWriter w = writer(DwgVersion::AC1027);
  // Associativity 5, then a bit and an RC, then the dimension handle 0x90.
  w.bl(5).b(true).rc(1).handle(5, 0x90);
  w.text("AcDbOsnapPointRef").rc(1).bl(1).handle(4, 0x91).bl(0).bl(0).bl(0).bd(0).bd(0).bd(0).bd(0).b(false);
  w.text("AcDbOsnapPointRef").rc(6).bl(1).handle(4, 0x92).bl(0).bl(0).bl(1).text("n").bd(1).bd(2).bd(3).bd(4);
  // The handle 0x93 in this list becomes intersect_objects of the slot-2 reference, and its
  // value_4 is read as 6.
  w.bl(1).handle(4, 0x93).bl(5).bl(6).bl(0).b(false).bs(kSentinel);
  RecordStreams s = open(w);
  const auto d = std::get<DimAssoc>(*read(s, "DIMASSOC", DwgVersion::AC1027));
  EXPECT_EQ(d.dimension, 0x90u);
  ASSERT_EQ(d.slots[0].size(), 1u);
  EXPECT_TRUE(d.slots[1].empty());
  ASSERT_EQ(d.slots[2].size(), 1u);
  EXPECT_EQ(d.slots[2][0].intersect_objects, (std::vector<Handle>{0x93}));
  EXPECT_EQ(d.slots[2][0].value_4, 6);
  EXPECT_EQ(s.main.read_bit_short(), kSentinel);

  // Every reference chains on: six in all, then nothing.
  BitWriter c = writer();
  c.bl(15).b(false).rc(0).handle(5, 0x90);
  for (int i = 0; i < 7; ++i) c.text("r").rc(0).bl(0).b(true);
  RecordStreams cs = open(c);
  const auto chained = std::get<DimAssoc>(*read(cs, "ACDBDIMASSOC", DwgVersion::AC1018));
  // Although associativity 15 sets every slot, the chain keeps filling slot 0 and stops at six, so
  // the seventh reference written is never read and slot 1 stays empty.
  EXPECT_EQ(chained.slots[0].size(), 6u);
  EXPECT_TRUE(chained.slots[1].empty());
}

// The fifth BL (1) leads to ids {8}; after it come value_5 9, the tail ids 10 and 11, and the
// closing flag.
TEST(AssocReader, SubentManagersAndVariableTails) {
  BitWriter w = writer();
  w.bl(1).bl(2).bl(3).bl(4).bl(1).bl(8).bl(9).bl(10).bl(11).b(true);
  RecordStreams s = open(w);
  const auto m = std::get<AssocPersSubentManager>(*read(s, "ACDBASSOCPERSSUBENTMANAGER", DwgVersion::AC1018));
  EXPECT_EQ(m.ids, (std::vector<std::int32_t>{8}));
  EXPECT_EQ(m.value_5, 9);
  EXPECT_EQ(m.tail_ids, (std::vector<std::int32_t>{10, 11}));
  EXPECT_TRUE(m.flag);

  // This record ends right after ids, so extra_ids must stay empty and the reader must not move
  // past data_end.
  BitWriter p = writer();
  p.bl(1).bl(2).bl(3).bl(4).bl(5).bl(1).bl(6);
  RecordStreams ps = open(p);
  const auto mgr = std::get<PersSubentMgr>(*read(ps, "ACDBPERSSUBENTMANAGER", DwgVersion::AC1018));
  EXPECT_EQ(mgr.ids, (std::vector<std::int32_t>{6}));
  EXPECT_TRUE(mgr.extra_ids.empty());
  EXPECT_LE(ps.main.bit_position(), ps.data_end);
}

// The position of a node's flag bit relative to its link count differs by version: before AC1027
// the bit comes first, from AC1027 it follows the count.
TEST(AssocReader, ConstraintGroupNodes) {
  for (DwgVersion v : {DwgVersion::AC1024, DwgVersion::AC1027}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = writer(v);
    action_common(w);
    w.bl(1).b(true).bd3({}).bd3({}).bd3({}).handle(4, 0xA0).bl(0);
    w.bl(3);                                    // three nodes
    w.bl(1).bl(0).b(false);                     // the first
    w.bl(2).text("acconstrainedpoint").text("ACDISTANCECONSTRAINT");
    w.bl(5);                                    // cut to two entries
    w.b(true).bl(1).bl(40).b(false).bl(2).bl(41);
    // Point: id 0 takes the entry's value.
    w.bl(0);
    if (v < DwgVersion::AC1027) w.b(true);
    w.bl(1).bl(7);
    if (v >= DwgVersion::AC1027) w.b(true);
    w.handle(4, 0xA1).bl(3).bd(1).bd(2).bd(3);
    // Distance constraint with RC 0: no point.
    w.bl(9);
    if (v < DwgVersion::AC1027) w.b(false);
    w.bl(0);
    if (v >= DwgVersion::AC1027) w.b(false);
    w.bl(4).b(true).b(true).handle(4, 0xA2).handle(4, 0xA3).rc(0).bs(kSentinel);
    RecordStreams s = open(w);
    const auto g = std::get<AssocConstraintGroup>(*read(s, "ACDBASSOC2DCONSTRAINTGROUP", v));
    // Three nodes are written and all three must be read, even though the entry list of the first
    // node was cut short.
    ASSERT_EQ(g.nodes.size(), 3u);
    EXPECT_EQ(g.nodes[1].id, 40);
    EXPECT_EQ(g.nodes[1].links, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(g.nodes[1].flag_1, 1);
    EXPECT_EQ(g.nodes[1].flag_2, 1);
    EXPECT_EQ(g.nodes[1].data.kind, ConstraintNodeKind::Point);
    EXPECT_EQ(g.nodes[1].data.doubles, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(g.nodes[2].id, 9);
    EXPECT_EQ(g.nodes[2].data.kind, ConstraintNodeKind::DistanceConstraint);
    EXPECT_FALSE(g.nodes[2].data.has_point);
    EXPECT_EQ(s.main.read_bit_short(), kSentinel);
  }
}

// The network's dependency list cannot exceed the record's bit length, and all the nested counts
// together must finish within a second.
TEST(AssocReader, HostileCountsStayCheap) {
  // A small record claiming the most of every nested count.
  BitWriter w = writer();
  w.bs(2).bl(0).handle(4, 0).handle(4, 0).bl(0).bl(0).bl(100000);
  for (int i = 0; i < 4; ++i) w.bl(100000);
  RecordStreams s = open(w);
  const auto start = std::chrono::steady_clock::now();
  const auto network = std::get<AssocNetwork>(*read(s, "ACDBASSOCNETWORK", DwgVersion::AC1018));
  EXPECT_LE(network.action.dependencies.size(), static_cast<std::size_t>(s.data_end));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
}  // namespace quillmar
