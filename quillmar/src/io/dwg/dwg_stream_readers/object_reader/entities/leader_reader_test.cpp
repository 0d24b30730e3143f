/*
 * Checks read_leader and build_leader on LEADER records written by write_leader, for every
 * version. as_stored derives what each version keeps of sample_leader_record, so both the
 * full-record comparison and the Leader field checks show which fields depend on the version.
 * Other tests cover normalised small values, a point count larger than the record, and truncated
 * records. A sentinel after each record shows the reader consumed exactly what was written.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/leader_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotation_record_writers.hpp"
#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;
using testing_support::sample_leader_record;
using testing_support::write_leader;

constexpr double kSentinel = 4321.25;

// What a record of the version stores of it.
LeaderRecord as_stored(LeaderRecord r, DwgVersion v) {
  // R13 records lack the end-point projection.
  if (v < DwgVersion::AC1014) r.end_point_projection = {};
  // From R2000 (AC1015) the gap, the arrowhead fields, the second short and the first two tail
  // bits are not stored.
  if (v >= DwgVersion::AC1015) {
    r.dimension_gap = 0;
    r.arrowhead_type = 0;
    r.arrowhead_size = 0;
    r.short_value_2 = 0;
    r.tail_bits[0] = r.tail_bits[1] = false;
  }
  // From R2010 (AC1024) the annotation box is gone and has_annotation_size stays false.
  if (v >= DwgVersion::AC1024) {
    r.has_annotation_size = false;
    r.annotation_height = r.annotation_width = 0;
  }
  return r;
}

RecordStreams written(DwgVersion v, const LeaderRecord& r, std::optional<std::int32_t> count = std::nullopt) {
  BitWriter w = entity_writer(v);
  write_leader(w, r, count);
  w.bd(kSentinel);
  return open_entity_record(w.finish_record(45), v);
}

NameLookups lookups() {
  NameLookups names;
  // The sample record's style handle resolves through this entry, which the "Annotative" check
  // below relies on.
  names.dim_style_names.emplace(0x30, "Annotative");
  return names;
}

TEST(LeaderReaderTest, EveryVersionReadsWhatItStores) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    RecordStreams s = written(v, sample_leader_record());
    const LeaderRecord r = read_leader(s, kind_of(v), v);
    EXPECT_EQ(r, as_stored(sample_leader_record(), v));
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);

    const Leader l = build_leader(r, {}, kind_of(v), lookups());
    EXPECT_EQ(l.dimension_style_name, "Annotative");
    EXPECT_EQ(l.vertices, sample_leader_record().points);
    EXPECT_EQ(l.annotation_handle, 0x731u);
    EXPECT_EQ(l.horizontal_direction, (Vector3D{0, 1, 0}));
    EXPECT_EQ(l.block_offset, (Vector3D{0.5, 0.25, 0}));
    EXPECT_EQ(l.origin, (Vector3D{9, 9, 0}));
    EXPECT_EQ(l.annotation_type, 2);
    EXPECT_TRUE(l.spline_path);
    EXPECT_TRUE(l.hookline_on_x_direction);
    EXPECT_TRUE(l.leading_flag);
    EXPECT_TRUE(l.arrowhead_on);
    // AC1014 is the last version treated as R13/R14.
    const bool r13_r14 = v <= DwgVersion::AC1014;
    // R13 reads no end-point projection; R14 does.
    EXPECT_EQ(l.annotation_offset, (v >= DwgVersion::AC1014 ? Vector3D{0, -0.09, 0} : Vector3D{}));
    // From R2010 the annotation box is not stored: the defaults stay.
    EXPECT_EQ(l.text_height, v >= DwgVersion::AC1024 ? 2.5 : 0.18);
    EXPECT_EQ(l.text_width, v >= DwgVersion::AC1024 ? 0.0 : 0.82);
    EXPECT_EQ(l.dimension_gap, r13_r14 ? 0.09 : 0.0);
    EXPECT_EQ(l.arrowhead_size, r13_r14 ? 0.25 : 0.0);
    EXPECT_EQ(l.arrowhead_type, r13_r14 ? 9 : 0);
    EXPECT_EQ(l.arrowhead_type_bit3, r13_r14);
    EXPECT_EQ(l.extra_short, 3);
    // byblock_color comes from the second short, which only R13/R14 records store.
    EXPECT_EQ(l.byblock_color, r13_r14 ? 256 : 0);
    EXPECT_EQ(l.extra_flags, (r13_r14 ? std::array<bool, 4>{true, false, true, true}
                                      : std::array<bool, 4>{false, false, true, true}));
  }
}

TEST(LeaderReaderTest, SmallValuesAreNormalised) {
  struct Case {
    std::string name;
    DwgVersion version;
    std::uint16_t annotation_type, path_type, arrowhead_type;
    std::uint8_t kept_annotation_type;
    bool spline, bit3;
  };
  const Case cases[] = {
      {"annotation type 3 kept", DwgVersion::AC1015, 3, 1, 0, 3, true, false},
      {"annotation type 4 becomes 0, path 0 is straight", DwgVersion::AC1015, 4, 0, 0, 0, false, false},
      {"path type 2 is straight", DwgVersion::AC1018, 1, 2, 0, 1, false, false},
      {"R14 arrowhead type 8", DwgVersion::AC1014, 0, 1, 8, 0, true, true},
      {"R14 arrowhead type 7", DwgVersion::AC1014, 0, 1, 7, 0, true, false},
      {"R2000 value 9 is no arrowhead type", DwgVersion::AC1015, 0, 1, 9, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LeaderRecord r = sample_leader_record();
    r.annotation_type = c.annotation_type;
    r.path_type = c.path_type;
    r.arrowhead_type = c.arrowhead_type;
    // Later versions keep one short in this position; writing the same value there shows that 9 in
    // an R2000 record is not taken as an arrowhead type.
    r.short_value_1 = c.arrowhead_type;  // the R2000 record's value in the same place
    RecordStreams s = written(c.version, r);
    // Empty lookups leave the style unknown, so "Standard" is expected.
    const Leader l = build_leader(read_leader(s, kind_of(c.version), c.version), {}, kind_of(c.version), {});
    EXPECT_EQ(l.annotation_type, c.kept_annotation_type);
    EXPECT_EQ(l.spline_path, c.spline);
    EXPECT_EQ(l.arrowhead_type_bit3, c.bit3);
    EXPECT_EQ(l.dimension_style_name, "Standard");
  }
}

// A few bytes that claim 100000 points give the few that can start inside them, and everything
// after reads as zero; no room is taken for the rest.
TEST(LeaderReaderTest, PointCountBeyondTheRecord) {
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1015, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    LeaderRecord r;
    r.points = {{1, 2, 3}};
    BitWriter w = entity_writer(v);
    // A reserved bit, two zero shorts, a count of 100000 and a single point, with nothing after
    // them.
    w.b(false).bs(0).bs(0).bl(100000).bd3({1, 2, 3});
    RecordStreams s = open_entity_record(w.finish_record(45), v);
    const LeaderRecord read = read_leader(s, kind_of(v), v);
    ASSERT_GE(read.points.size(), 1u);
    EXPECT_LT(read.points.size(), 100u);
    EXPECT_EQ(read.points[0], (Vector3D{1, 2, 3}));
    // The capacity check shows the claimed count did not drive the reserve.
    EXPECT_LE(read.points.capacity(), 100u);
    EXPECT_EQ(read.origin, Vector3D{});
    EXPECT_EQ(read.annotation_width, 0.0);
    EXPECT_FALSE(read.arrowhead_on);
  }
  // A true count is read in full, its points filling the record.
  for (const DwgVersion v : kAllDwgVersions) {
    LeaderRecord many = sample_leader_record();
    // 500 zero points take the minimum six bits each, so the bound still lets a true count
    // through.
    many.points.assign(500, Vector3D{0, 0, 0});
    RecordStreams s = written(v, many);
    EXPECT_EQ(read_leader(s, kind_of(v), v).points.size(), 500u);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

TEST(LeaderReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    write_leader(w, sample_leader_record());
    testing_support::for_each_cut(w.finish_record(45), v, [&](RecordStreams& s, std::size_t cut) {
      const LeaderRecord r = read_leader(s, kind_of(v), v);
      EXPECT_LE(r.points.size(), sample_leader_record().points.size() + 8 * cut);
      if (cut != 0) return;
      LeaderRecord zeros;
      // At cut 0 every field is zero except has_annotation_size, which read_leader sets by version
      // rather than from the stream.
      zeros.has_annotation_size = v <= DwgVersion::AC1021;
      EXPECT_EQ(r, zeros);
    });
  }
}

}  // namespace
}  // namespace quillmar
