// The class path of the object dispatch for the associative-framework, dynamic-block and
// solid-history objects, and the BLOCKREPRESENTATION records of code 133.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "decode_records.hpp"
#include "entity_record.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/object_dispatch.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;
using testing_support::ObjectCommon;

constexpr Handle kHandle = 0x50;
constexpr Handle kOwner = 0x0C;

// Builds one object record for a class case: the common data is owner kOwner, the single reactor
// 0x61 and extension dictionary 0x70, then the case's own fields, all closed under raw_type;
// BlockRepresentationRecords later checks that the dictionary 0x70 comes through.
testing_support::WrittenRecord written(DwgVersion v, std::uint16_t raw_type, const std::function<void(BitWriter&)>& write) {
  ObjectCommon common;
  common.owner = kOwner;
  common.reactors = {0x61};
  common.xdictionary = 0x70;
  BitWriter w = testing_support::object_writer(v, kHandle, common);
  write(w);
  return w.finish_record(raw_type);
}

// A class record of each family, with values enough to fill its lists.
struct ClassCase {
  // Registered as given, in any case: "dimassoc" and "acsh_history_class" are expected back
  // upper-cased as the decoded dxf_name.
  const char* dxf_name;
  const char* class_name;  // null: the class record has none
  // Writes only the fields after the common header, so one writer serves both the whole and the
  // damaged tests.
  std::function<void(BitWriter&)> write;
};

// Builds a fresh list on each call; the order matters, since EachFamilyTakesItsNames gives the
// i-th case class number 500 + i and looks it up at kHandle + 500 + i.
std::vector<ClassCase> class_cases() {
  return {
      {"ACDBASSOCNETWORK", "AcDbAssocNetwork",
       [](BitWriter& w) {
         w.bs(2).bl(0).handle(4, 0x10).handle(4, 0x11).bl(1).bl(2).bl(2).b(true).handle(4, 0x12).b(false);
         w.handle(4, 0x13).bs(0).bl(1).handle(4, 0x14).bs(0).bl(1).bl(0).text("p").bl(0).bl(1).bs(40).bd(1);
         // The closing long 1 and handle 0x16 are the single owned action the test expects on the
         // network.
         w.handle(4, 0).handle(4, 0).bs(1).bl(2).bl(1).b(true).handle(4, 0x15).bl(1).handle(4, 0x16);
       }},
      {"dimassoc", nullptr,
       [](BitWriter& w) {
         w.bl(3).b(false).rc(1).handle(5, 0x20);
         w.text("AcDbOsnapPointRef").rc(6).bl(1).handle(4, 0x21).bl(1).bl(2).bl(1).text("n").bd(1).bd(2).bd(3);
         w.bd(4).bl(1).handle(4, 0x22).bl(3).bl(4).bl(1).text("m").b(true);
         // The second of the two point references; the test expects slot 1 of the result to hold
         // exactly one entry.
         w.text("AcDbOsnapPointRef").rc(0).bl(0).b(false).text("x").rc(1).bl(0).bl(0).bl(0).bl(0).bd(0).bd(0);
         w.bd(0).bd(0).b(false);
       }},
      {"ACDBASSOC2DCONSTRAINTGROUP", nullptr,
       [](BitWriter& w) {
         w.bs(1).bl(0).handle(4, 0).handle(4, 0).bl(0).bl(0).bl(0).bl(1).b(false);
         // The second node is named ACCONSTRAINEDCIRCLE, which the test expects to decode as a
         // Circle node, the second of two.
         w.bd3({}).bd3({}).bd3({}).handle(4, 0x30).bl(0).bl(2).bl(1).bl(0).b(false).bl(1).text("ACCONSTRAINEDCIRCLE");
         w.bl(1).b(true).bl(1).bl(5).bl(0).b(false).bl(0).handle(4, 0x31).bl(1);
         for (int i = 0; i < 13; ++i) w.bd(i);
       }},
      {"BLOCKLOOKUPACTION", "AcDbBlockLookupAction",
       [](BitWriter& w) {
         w.bl(1).bl(2).bl(3).bs(1).text("t").bl(4).text("el").bl(5).bl(6).bl(7).bd3({}).bl(1).handle(4, 0x40);
         w.bl(1).bl(8).bl(2).bl(2);
         for (int i = 0; i < 4; ++i) w.text("cell");
         // Four entries follow the four cell texts, matching the four entries the test expects.
         for (int i = 0; i < 4; ++i) w.bl(1).text("a").bl(2).text("b").bl(3).text("c").b(true).b(false);
         w.b(true);
       }},
      {"ACSH_SWEEP_CLASS", "AcDbShSweep",
       [](BitWriter& w) {
         w.bl(1).bl(33).bl(29).bs(0).bl(0).bl(33).bl(29);
         for (int i = 0; i < 16; ++i) w.bd(i % 5 == 0 ? 1 : 0);
         // Handle 0x269 is what the test reads back as the sweep's handle.
         w.cmc(Color::by_layer()).bl(1).handle(4, 0x269).bl(2).bl(3).bd3({0, 0, 1});
         for (int i = 0; i < 6; ++i) w.bd(i);
         w.b(false).bs(1).bs(2).b(true).b(true).b(false).b(false).b(false).bd3({1, 0, 0});
         for (int i = 0; i < 32; ++i) w.bd(i % 5 == 0 ? 1 : 0);
         // A line entity is written into its own stream so that its bit length is known before it
         // is embedded.
         BitWriter line(w.version());
         // Start (0,0,0) and end (1,1,0); the test expects that end point on the decoded path
         // entity.
         line.bd(0).bd(0).bd(0).bd(1).bd(1).bd(0).bt(0).be({0, 0, 1});
         // Each copy is written as the long 19, then the stream's bit length, then its bits; both
         // copies are identical.
         for (int k = 0; k < 2; ++k) w.bl(19).bl(static_cast<std::int32_t>(line.bit_position())).data_bits(line);
       }},
      {"acsh_history_class", nullptr, [](BitWriter& w) { w.bl(33).bl(29).handle(4, 0x2E3).bl(1).b(false).b(false); }},
      {"EVALUATION_GRAPH", nullptr,
       [](BitWriter& w) { w.bl(1).bl(1).bl(1).bl(0).bl(32).bl(1).handle(4, 0x2E2).bl(-1).bl(-1).bl(-1).bl(-1).bl(0); }},
  };
}

// All families are registered under class numbers from 500 and decoded in one chunk, which must
// give no diagnostics; the checks cover name normalisation, the common data and one field per
// family.
TEST(ClassPathObjectsTest, EachFamilyTakesItsNames) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    DecodeSetup setup(v);
    std::uint16_t number = 500;
    std::vector<std::uint16_t> numbers;
    for (const ClassCase& c : class_cases()) {
      setup.classes.dxf_names.emplace(number, c.dxf_name);
      // With no class name registered, the decoder still fills one in: the dimassoc case expects
      // "AcDbDimAssoc".
      if (c.class_name) setup.classes.class_names.emplace(number, c.class_name);
      ObjectCommon common;
      common.owner = kOwner;
      common.reactors = {0x61};
      common.xdictionary = 0x70;
      // Offsetting the handle by the class number keeps every record's handle distinct within the
      // chunk.
      BitWriter w = testing_support::object_writer(v, kHandle + number, common);
      c.write(w);
      setup.add(kHandle + number, number, w.finish_record(number));
      numbers.push_back(number++);
    }
    const ChunkDecodeResult r = setup.decode();
    EXPECT_TRUE(r.diagnostics.empty());

    const auto& network = std::get<AssocObject>(r.objects.at(kHandle + 500));
    EXPECT_EQ(network.dxf_name, "ACDBASSOCNETWORK");
    EXPECT_EQ(network.class_name, "AcDbAssocNetwork");
    EXPECT_EQ(network.reactors, (std::vector<Handle>{0x61}));
    EXPECT_EQ(network.xdictionary_handle, Handle{0x70});
    EXPECT_EQ(network.owner_handle, kOwner);
    EXPECT_EQ(network.version, v);
    EXPECT_EQ(std::get<AssocNetwork>(network.data).owned_actions, (std::vector<Handle>{0x16}));

    const auto& dimassoc = std::get<AssocObject>(r.objects.at(kHandle + 501));
    EXPECT_EQ(dimassoc.dxf_name, "DIMASSOC");
    EXPECT_EQ(dimassoc.class_name, "AcDbDimAssoc");
    EXPECT_EQ(std::get<DimAssoc>(dimassoc.data).slots[1].size(), 1u);

    const auto& group = std::get<AssocObject>(r.objects.at(kHandle + 502));
    EXPECT_EQ(group.class_name, "AcDbAssoc2dConstraintGroup");
    const auto& nodes = std::get<AssocConstraintGroup>(group.data).nodes;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].data.kind, ConstraintNodeKind::Circle);

    const auto& lookup = std::get<EvalGraphNode>(r.objects.at(kHandle + 503));
    EXPECT_EQ(lookup.class_name, "AcDbBlockLookupAction");
    EXPECT_EQ(std::get<BlockLookupAction>(lookup.data).entries.size(), 4u);
    EXPECT_EQ(lookup.reactors, (std::vector<Handle>{0x61}));

    // The sweep payload sits inside the evaluation-graph node's data variant.
    const auto& sweep = std::get<AcshSweep>(std::get<EvalGraphNode>(r.objects.at(kHandle + 504)).data);
    EXPECT_EQ(sweep.handle, 0x269u);
    ASSERT_TRUE(sweep.sweep.path_entity);
    EXPECT_EQ(std::get<Line>(sweep.sweep.path_entity->value).end_point, (Vector3D{1, 1, 0}));

    const auto& history = std::get<EvalGraphNode>(r.objects.at(kHandle + 505));
    EXPECT_EQ(history.dxf_name, "ACSH_HISTORY_CLASS");
    EXPECT_EQ(std::get<AcshHistory>(history.data).owner, 0x2E3u);

    const auto& graph = std::get<EvalGraphNode>(r.objects.at(kHandle + 506));
    EXPECT_EQ(eval_graph_node_kind(graph.data), 72);
    EXPECT_EQ(object_type_name(r.objects.at(kHandle + 506)), "EVALUATION_GRAPH");
  }
}

// The class is registered only by DXF name; the trailing 133 passed to add chooses the dispatch
// row, and the decoder supplies the class name.
TEST(ClassPathObjectsTest, BlockRepresentationRecords) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1032}) {
    DecodeSetup setup(v);
    setup.classes.dxf_names.emplace(510, "ACDB_BLOCKREPRESENTATION_DATA");
    setup.add(kHandle, 510, written(v, 510, [](BitWriter& w) { w.bs(1).handle(5, 0x1F); }), 133);
    const ChunkDecodeResult r = setup.decode();
    const auto& node = std::get<EvalGraphNode>(r.objects.at(kHandle));
    EXPECT_EQ(std::get<BlockRepresentationData>(node.data), (BlockRepresentationData{1, 0x1F}));
    EXPECT_EQ(node.dxf_name, "ACDB_BLOCKREPRESENTATION_DATA");
    EXPECT_EQ(node.class_name, "AcDbBlockRepresentationData");
    EXPECT_EQ(node.xdictionary_handle, Handle{0x70});
    // Besides the object, the chunk result maps the record's handle to the handle 0x1F it read.
    EXPECT_EQ(r.block_representations.at(kHandle), 0x1Fu);
  }
}

// Cut at every length or with any one bit flipped, a record gives an object or one
// "record-decode-panicked", and never takes long.
TEST(ClassPathObjectsTest, DamagedRecordsDecode) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1024, DwgVersion::AC1032}) {
    std::uint16_t number = 500;
    for (const ClassCase& c : class_cases()) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " " << c.dxf_name);
      const testing_support::WrittenRecord record = written(v, number, c.write);
      DecodeSetup setup(v);
      setup.classes.dxf_names.emplace(number, c.dxf_name);
      // Each damaged copy gets its own handle from 0x1000; the returned count is how many were
      // added, and every copy must end as either an object or a diagnostic.
      const std::size_t added = setup.add_damaged_copies(0x1000, number, record);
      const auto start = std::chrono::steady_clock::now();
      const ChunkDecodeResult r = setup.decode();
      // A bound of five seconds for the whole chunk catches loops driven by damaged counts.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      // The only diagnostic a damaged record may yield is kRecordDecodePanicked.
      for (const auto& d : r.diagnostics) EXPECT_EQ(d.code, kRecordDecodePanicked);
      EXPECT_EQ(r.objects.size() + r.diagnostics.size(), added);
      ++number;
    }
  }
}

}  // namespace
}  // namespace quillmar
