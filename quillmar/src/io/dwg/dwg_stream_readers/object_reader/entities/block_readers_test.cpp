/*
 * Round-trip tests for the block readers. Records are written in each version's layout, read back
 * and compared, and a trailing sentinel shows the reader took exactly the record. Further tests
 * cover each compact scale form, the owned count MINSERT carries from R2004 and the builder's
 * clamping and naming. They also cover the defaults of BLOCK and ENDBLK and records truncated at
 * every length.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/block_readers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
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

// Exact in binary, so it compares equal after the round trip.
constexpr double kSentinel = 4321.25;
// A unit normal off the z axis, so a reader that defaulted the normal would fail.
const Vector3D kTilted{0.6, 0.0, 0.8};

// The scale as the version stores it, in its shortest form.
void write_scale(BitWriter& w, const Vector3D& s) {
  // Mirrors `read_insert_scale`. Up to AC1014 it writes three BD; later it picks the shortest
  // code. All ones gives code 3 with no data, three equal values give 2 plus one RD, x of 1 gives
  // code 1 with y and z as DD against 1.0, and anything else gives 0 with y and z as DD against x.
  // For example, {1, 3, -1} takes code 1.
  if (w.version() <= DwgVersion::AC1014) {
    w.bd3(s);
  } else if (s == Vector3D{1, 1, 1}) {
    w.bb(3);
  } else if (s.x == s.y && s.x == s.z) {
    w.bb(2).rd(s.x);
  } else if (s.x == 1.0) {
    w.bb(1).dd(s.y, 1.0).dd(s.z, 1.0);
  } else {
    w.bb(0).rd(s.x).dd(s.y, s.x).dd(s.z, s.x);
  }
}

void write_insert(BitWriter& w, const InsertRecord& r) {
  w.bd3(r.insertion_point);
  write_scale(w, r.scale);
  w.bd(r.rotation).bd3(r.normal).b(r.has_attributes).handle(5, r.block_handle);
}

TEST(BlockReadersTest, InsertAndMinsertInEveryVersion) {
  // One scale per code: {1,1,1} takes 3, {2.5,2.5,2.5} takes 2, {1,3,-1} takes 1, and the last two
  // take 0, one with negative values.
  const std::vector<Vector3D> scales = {{1, 1, 1}, {2.5, 2.5, 2.5}, {1, 3, -1}, {2, 3, 4}, {-2, -2, 0.5}};
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind kind = kind_of(v);
    for (const Vector3D& scale : scales) {
      const InsertRecord insert{{1, 2, 3}, scale, 0.75, kTilted, 0x2A, false};
      {
        BitWriter w = entity_writer(v);
        write_insert(w, insert);
        w.bd(kSentinel).handle(5, 0x99);
        RecordStreams s = open_entity_record(w.finish_record(7), v);
        EXPECT_EQ(read_insert(s, kind), insert);
        EXPECT_EQ(s.main.read_bit_double(), kSentinel);
        EXPECT_EQ(read_handle_from_handle_stream(s), 0x99u);
      }
      {
        BitWriter w = entity_writer(v);
        write_insert(w, insert);
        // No attributes, so no owned count: columns 3, rows 2, then the column and row spacings.
        w.bs(3).bs(2).bd(10.5).bd(20.25).bd(kSentinel);
        RecordStreams s = open_entity_record(w.finish_record(8), v);
        EXPECT_EQ(read_minsert(s, kind), (MInsertRecord{10.5, 20.25, insert, 3, 2}));
        EXPECT_EQ(s.main.read_bit_double(), kSentinel);
      }
    }
  }
}

TEST(BlockReadersTest, ScaleForms) {
  struct Case {
    std::string name;
    std::function<void(BitWriter&)> write;
    Vector3D scale;
  };
  // A DD of code 00 stands for its default with no data. So with code 01 both defaults are 1, and
  // with code 00 y and z repeat x, here 3.
  const std::vector<Case> cases = {
      {"11 reads nothing", [](BitWriter& w) { w.bb(3); }, {1, 1, 1}},
      {"10 repeats x", [](BitWriter& w) { w.bb(2).rd(2.5); }, {2.5, 2.5, 2.5}},
      {"01 with both DD of code 00", [](BitWriter& w) { w.bb(1).bb(0).bb(0); }, {1, 1, 1}},
      {"01 with y and z", [](BitWriter& w) { w.bb(1).dd(4, 1).dd(-1, 1); }, {1, 4, -1}},
      {"00 with y and z of code 00", [](BitWriter& w) { w.bb(0).rd(3).bb(0).bb(0); }, {3, 3, 3}},
      {"00 full", [](BitWriter& w) { w.bb(0).rd(3).dd(0.5, 3).dd(7, 3); }, {3, 0.5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w = entity_writer(DwgVersion::AC1018);
    w.bd3({0, 0, 0});
    c.write(w);
    w.bd(0.5).bd3({0, 0, 1}).b(false).bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(7), DwgVersion::AC1018);
    const InsertRecord r = read_insert(s, StreamReaderKind::AC18);
    EXPECT_EQ(r.scale, c.scale);
    EXPECT_EQ(r.rotation, 0.5);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

// From AC1018, a MINSERT with the attributes bit set carries a BL count, 2 here, which the reader
// must skip for the counts to line up.
TEST(BlockReadersTest, MinsertWithAttributesSkipsTheOwnedCountFromR2004) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const InsertRecord insert{{1, 2, 3}, {1, 1, 1}, 0.0, {0, 0, 1}, 0x2A, true};
    BitWriter w = entity_writer(v);
    write_insert(w, insert);
    if (v >= DwgVersion::AC1018) w.bl(2);
    w.bs(4).bs(5).bd(1.5).bd(2.5).bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(8), v);
    EXPECT_EQ(read_minsert(s, kind_of(v)), (MInsertRecord{1.5, 2.5, insert, 4, 5}));
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

TEST(BlockReadersTest, BlockNameInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    w.text("DOOR-90");
    RecordStreams s = open_entity_record(w.finish_record(4), v);
    EXPECT_EQ(read_block_name(s), "DOOR-90");
  }
}

TEST(BlockReadersTest, BuildInsertClampsScaleAndNamesTheBlock) {
  NameLookups lookups;
  lookups.block_names[0x10] = "DOOR";
  EntityCommon common;
  common.handle = 0x50;
  common.layer = "DOORS";
  const double nan = std::numeric_limits<double>::quiet_NaN();

  // Scale x of 0 and y of -1e-13 both become 1e-12, while -2 is kept as is.
  const Insert named = build_insert({{1, 2, 3}, {0, -1e-13, -2}, 0.5, kTilted, 0x10, true}, lookups, common);
  EXPECT_EQ(named.get_common(), common);
  EXPECT_EQ(named.block_name, "DOOR");
  EXPECT_EQ(named.insertion_point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(named.scale, (Vector3D{1e-12, 1e-12, -2}));
  EXPECT_EQ(named.rotation, 0.5);
  EXPECT_EQ(named.normal, kTilted);
  EXPECT_EQ(named.column_count, 1);
  EXPECT_EQ(named.row_count, 1);
  EXPECT_FALSE(named.array_flag);
  EXPECT_FALSE(named.view_rep_handle.has_value());
  EXPECT_FALSE(named.seqend_handle.has_value());
  EXPECT_TRUE(named.attributes.empty());
  EXPECT_EQ(named.get_type_name(), "INSERT");

  // NaN passes through the clamp unchanged, and the unknown block handle 0x2A is named "*U" with
  // its decimal form, 42.
  const Insert unnamed = build_insert({{}, {nan, 1e-12, 1}, 0, {0, 0, 1}, 0x2A, false}, lookups, {});
  EXPECT_EQ(unnamed.block_name, "*U42");
  EXPECT_TRUE(std::isnan(unnamed.scale.x));
  EXPECT_EQ(unnamed.scale.y, 1e-12);

  const Insert grid = build_minsert({10.5, 20.25, {{1, 2, 3}, {1, 1, 1}, 0, {0, 0, 1}, 0x10, false}, 3, 2}, lookups,
                                    common);
  EXPECT_EQ(grid.get_common(), common);
  EXPECT_EQ(grid.block_name, "DOOR");
  EXPECT_EQ(grid.column_count, 3);
  EXPECT_EQ(grid.row_count, 2);
  EXPECT_EQ(grid.column_spacing, 10.5);
  EXPECT_EQ(grid.row_spacing, 20.25);
  EXPECT_TRUE(grid.array_flag);
  EXPECT_EQ(grid.get_type_name(), "MINSERT");

  // A truncated INSERT: everything zero, so every scale factor ends at the clamp.
  const Insert empty = build_insert(InsertRecord{}, lookups, {});
  EXPECT_EQ(empty.scale, (Vector3D{1e-12, 1e-12, 1e-12}));
  EXPECT_EQ(empty.block_name, "*U0");
}

TEST(BlockReadersTest, BlockAndEndBlk) {
  EntityCommon common;
  common.handle = 0x21;
  const Block block = build_block("DOOR", common);
  EXPECT_EQ(block.name, "DOOR");
  EXPECT_EQ(block.base_point, (Vector3D{0, 0, 0}));
  EXPECT_EQ(block.get_common(), common);
  const EndBlk end = build_endblk(common);
  EXPECT_EQ(end.get_common(), common);
  EXPECT_EQ(end.get_type_name(), "ENDBLK");
}

TEST(BlockReadersTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind kind = kind_of(v);
    BitWriter w = entity_writer(v);
    write_insert(w, {{1, 2, 3}, {2, 3, 4}, 0.75, kTilted, 0x2A, true});
    if (v >= DwgVersion::AC1018) w.bl(2);
    w.bs(3).bs(2).bd(10.5).bd(20.25).text("NAME");
    testing_support::for_each_cut(w.finish_record(8), v, [&](RecordStreams& s, std::size_t cut) {
      // Separate copies let each of the three readers start at the record's first bit of the same
      // cut.
      RecordStreams copy = s;
      RecordStreams name_copy = s;
      const InsertRecord insert = read_insert(s, kind);
      const MInsertRecord minsert = read_minsert(copy, kind);
      const std::string name = read_block_name(name_copy);
      if (cut == 0) {
        EXPECT_EQ(insert.insertion_point, (Vector3D{}));
        EXPECT_EQ(insert.rotation, 0.0);
        EXPECT_EQ(insert.block_handle, 0u);
        // R2000 and later: a zero scale flag and a zero RD.
        EXPECT_EQ(insert.scale, (Vector3D{}));
        EXPECT_EQ(minsert, MInsertRecord{});
        EXPECT_EQ(name, "");
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
