/*
 * Tests read_light on records that the shared write_light_body helper writes, for every DWG
 * version. Each record is read with each pairing of the drawing's unit flag and the announcing
 * bit, and every field is checked against the helper's sample values. A second test cuts the
 * record at each point and needs the reader to finish on every cut. Only the empty cut has fixed
 * results.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/light_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "entity_record.hpp"
#include "layout_entity_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::open_entity_record;

// In the cases below, nullopt is paired only with a drawing without photometric units, whose
// records the reader ends before any announcing bit.
BitWriter write_light(DwgVersion v, std::optional<bool> announce) {
  BitWriter w = entity_writer(v);
  testing_support::write_light_body(w, announce);
  return w;
}

TEST(LightReaderTest, RecordsOfEveryVersion) {
  struct Case {
    std::string name;
    bool photometric_units;
    std::optional<bool> announce;
    bool has_block;
  };
  const Case cases[] = {
      {"international units: the record ends after the softness", false, std::nullopt, false},
      {"photometric units, no block announced", true, false, false},
      {"photometric units and block", true, true, true},
  };
  for (const DwgVersion v : kAllDwgVersions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " " + std::string(version_name(v)));
      RecordStreams s = open_entity_record(write_light(v, c.announce).finish_record(0x1F7), v);
      const Light l = read_light(s, c.photometric_units);
      EXPECT_EQ(l.class_version, 1);
      EXPECT_EQ(l.name, "Spotlight1");
      EXPECT_EQ(l.light_type, 3);
      EXPECT_TRUE(l.status);
      EXPECT_EQ(l.color, Color::index(5));
      EXPECT_FALSE(l.plot_glyph);
      EXPECT_EQ(l.intensity, 5.4);
      EXPECT_EQ(l.position, (Vector3D{1, 2, 3}));
      EXPECT_EQ(l.target, (Vector3D{4, 5, 6}));
      EXPECT_EQ(l.attenuation_type, 2);
      EXPECT_TRUE(l.use_attenuation_limits);
      EXPECT_EQ(l.attenuation_start_limit, 1.0);
      EXPECT_EQ(l.attenuation_end_limit, 10.0);
      EXPECT_EQ(l.hotspot_angle, 0.75);
      EXPECT_EQ(l.falloff_angle, 0.875);
      EXPECT_TRUE(l.cast_shadows);
      EXPECT_EQ(l.shadow_type, 1);
      EXPECT_EQ(l.shadow_map_size, 256);
      EXPECT_EQ(l.shadow_map_softness, 1);
      EXPECT_EQ(l.photometric_units, c.photometric_units);
      // The block is expected to equal the helper's sample only in the case whose bit announces
      // it; in the other two cases it must stay empty.
      EXPECT_EQ(l.photometric, c.has_block ? std::optional(testing_support::sample_light_photometric()) : std::nullopt);
    }
  }
}

TEST(LightReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // Cut 0 gives no data, so intensity reads as 0 and the announcing bit reads as 0, which leaves
    // the block empty even with photometric units on.
    testing_support::for_each_cut(write_light(v, true).finish_record(0x1F7), v, [&](RecordStreams& s, std::size_t cut) {
      const Light l = read_light(s, true);
      if (cut == 0) {
        EXPECT_EQ(l.intensity, 0.0);
        EXPECT_FALSE(l.photometric.has_value());
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
