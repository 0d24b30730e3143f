/*
 * Round-trips TOLERANCE records for every version. The shared writer encodes a sample record plus
 * a trailing sentinel, and the reader's result is compared with the sample. From R2000 on, the
 * sample's three R13/R14 values are first reset to the record defaults. The built entity is then
 * checked field by field.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/tolerance_reader.hpp"

#include <gtest/gtest.h>

#include "annotation_record_writers.hpp"
#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;
using testing_support::sample_tolerance_record;
using testing_support::write_tolerance;

// Written after the body, so reading it back shows that the reader stopped exactly where the body
// ends.
constexpr double kSentinel = 4321.25;

TEST(ToleranceReaderTest, HeightAndGapOnlyInR13AndR14) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    write_tolerance(w, sample_tolerance_record());
    w.bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(46), v);
    const ToleranceRecord r = read_tolerance(s, kind_of(v));
    ToleranceRecord expected = sample_tolerance_record();
    if (v >= DwgVersion::AC1015) {
      expected.short_value = 0;
      expected.height = 0.18;
      expected.gap = 0.09;
    }
    EXPECT_EQ(r, expected);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);

    EntityCommon common;
    common.handle = 0x4F1;
    const Tolerance t = build_tolerance(r, std::move(common));
    EXPECT_EQ(t.get_common().handle, 0x4F1u);
    EXPECT_EQ(t.text, sample_tolerance_record().text);
    EXPECT_EQ(t.insertion_point, sample_tolerance_record().insertion_point);
    EXPECT_EQ(t.x_direction, (Vector3D{0, 1, 0}));
    EXPECT_EQ(t.normal, (Vector3D{0, 0, -1}));
    EXPECT_EQ(t.text_height, expected.height);
    EXPECT_EQ(t.dimension_gap, expected.gap);
    EXPECT_EQ(t.legacy_short, expected.short_value);
    // The handle is kept; the name is not looked up.
    EXPECT_EQ(t.dimension_style_handle, std::optional<Handle>(0x30));
    EXPECT_EQ(t.dimension_style_name, "Standard");
  }
  // Even a default record yields a present handle of 0, not an empty optional.
  EXPECT_EQ(build_tolerance({}, {}).dimension_style_handle, std::optional<Handle>(0));
}

TEST(ToleranceReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    write_tolerance(w, sample_tolerance_record());
    testing_support::for_each_cut(w.finish_record(46), v, [&](RecordStreams& s, std::size_t cut) {
      const ToleranceRecord r = read_tolerance(s, kind_of(v));
      if (cut != 0) return;
      ToleranceRecord zeros;
      // An R13/R14 record reads height and gap from the cut stream and gets 0. Later kinds never
      // read them and keep 0.18 and 0.09.
      if (v <= DwgVersion::AC1014) zeros.height = zeros.gap = 0.0;
      EXPECT_EQ(r, zeros);
    });
  }
}

}  // namespace
}  // namespace quillmar
