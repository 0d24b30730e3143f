/*
 * Tests the MULTILEADER decision on fixed pairs of trial values. It then writes real MULTILEADER
 * records for AC1027 and AC1032, with and without the bit, and reads them back through
 * read_entity_common_data. It also checks that an empty record yields no flag and consumes
 * nothing.
 */
#include "io/dwg/dwg_document_builder/data_storage_probe.hpp"

#include <gtest/gtest.h>

#include "decode_records.hpp"
#include "entity_record.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/entity_common_data.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;
using testing_support::EntityCommonValues;

TEST(DataStorageProbeTest, MultileaderDecision) {
  struct Case {
    std::uint16_t with_bit;
    std::uint16_t without_bit;
    bool present;
  };
  // {2, 7} is true because only the trial with the bit reads 2, and {7, 2} is false because only
  // the trial without it does; {10, 11} is true through the threshold of 11.
  const Case cases[] = {{2, 7, true},    {2, 300, true},  {7, 2, false},  {2, 2, false},
                        {3, 40, true},   {5, 300, true},  {300, 5, false}, {0, 0, false},
                        {10, 11, true},  {11, 11, false}, {10, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.with_bit << " / " << c.without_bit);
    EXPECT_EQ(multileader_has_data_storage_bit(c.with_bit, c.without_bit), c.present);
  }
}

// A MULTILEADER whose own data starts with the version BS 2, written with and without the bit.
struct Written {
  EntityCommon common;
  std::uint16_t first_value;
};

// Writes the common entity data, then BS 2 and BD 7.5 as the record's own data, and decodes it.
// Returns the common data and the first BS left on the main stream.
Written read_multileader(DwgVersion v, bool write_bit, std::uint8_t bit_value) {
  EntityCommonValues common;
  common.color = Color::index(3);
  common.linetype_scale = 1.5;
  common.line_weight = 5;
  common.data_storage = bit_value;
  // When set, the bit is absent from the written record, so the probe has to detect that it is
  // missing.
  common.omit_data_storage_bit = !write_bit;
  BitWriter w(v);
  write_entity_common(w, common);
  w.bs(2).bd(7.5);
  DecodeSetup setup(v);
  setup.add(common.handle, 600, w.finish_record(600), kMultiLeaderTypeCode);
  RecordStreams streams = setup.reader().open_record(0).value();
  EntityCommonData data = read_entity_common_data(testing_support::kind_of(v), streams, kMultiLeaderTypeCode,
                                                  setup.names, SpaceBlocks{});
  // A first_value of 2 shows that the main stream stopped exactly at the record's own data in
  // every case.
  return {std::move(data.common), streams.main.read_bit_short()};
}

TEST(DataStorageProbeTest, MultileaderWithAndWithoutTheBit) {
  for (const DwgVersion v : {DwgVersion::AC1027, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    for (const std::uint8_t value : {0, 1}) {
      const Written with = read_multileader(v, true, value);
      // The written bit value comes back as has_binary_data.
      EXPECT_EQ(with.common.has_binary_data, value);
      EXPECT_EQ(with.first_value, 2);
      EXPECT_EQ(with.common.color, Color::index(3));
      EXPECT_EQ(with.common.linetype_scale, 1.5);
      EXPECT_EQ(with.common.line_weight, LineWeight::of(18));  // code 5
      EXPECT_EQ(with.common.layer, "Walls");
    }
    const Written without = read_multileader(v, false, 0);
    EXPECT_EQ(without.common.has_binary_data, 0);
    EXPECT_EQ(without.first_value, 2);
    EXPECT_EQ(without.common.color, Color::index(3));
    EXPECT_EQ(without.common.linetype_scale, 1.5);
  }
  // Before R2013 there is no bit to look for.
  const Written r2010 = read_multileader(DwgVersion::AC1024, false, 0);
  EXPECT_EQ(r2010.common.has_binary_data, 0);
  EXPECT_EQ(r2010.first_value, 2);
}

TEST(DataStorageProbeTest, EmptyRecordHasNoBit) {
  RecordStreams streams;
  streams.version_code = DwgVersion::AC1032;
  // Both trials restore the start position and the decision is negative, so no bit is read and the
  // position stays 0.
  EXPECT_EQ(read_data_storage_flag(streams, kMultiLeaderTypeCode), 0);
  EXPECT_EQ(streams.main.bit_position(), 0);
}

}  // namespace
}  // namespace quillmar
