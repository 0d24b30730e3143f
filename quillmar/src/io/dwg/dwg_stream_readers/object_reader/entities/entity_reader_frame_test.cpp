/*
 * Unit tests for the shared entity-reader helpers. They cover the name fallbacks, the
 * case-insensitive class match, count clamping and cutting on a 32-bit buffer, handle resolution
 * against the record's own handle in every DWG version, the main-stream fallback for handles, and
 * building a shared entity with common data.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

#include <gtest/gtest.h>

#include "entities/point.hpp"
#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::open_entity_record;

TEST(EntityReaderFrameTest, NameLookupsFallBackWhenTheHandleIsNoKey) {
  NameLookups lookups;
  lookups.block_names[0x10] = "DOOR";
  lookups.text_style_names[0x11] = "Romans";
  lookups.dim_style_names[0x12] = "ISO-25";
  EXPECT_EQ(lookups.block_name(0x10), "DOOR");
  EXPECT_EQ(lookups.block_name(0x2A), "*U42");
  EXPECT_EQ(lookups.block_name(0), "*U0");
  // The largest handle prints in full decimal, with no sign and no hex.
  EXPECT_EQ(lookups.block_name(0xFFFFFFFFFFFFFFFFull), "*U18446744073709551615");
  EXPECT_EQ(lookups.text_style_name(0x11), "Romans");
  EXPECT_EQ(lookups.text_style_name(0), "Standard");
  // Each lookup uses only its own map, so a handle known only as a block falls back to "Standard".
  EXPECT_EQ(lookups.text_style_name(0x10), "Standard");  // a block, not a style
  EXPECT_EQ(lookups.dimension_style_name(0x12), "ISO-25");
  EXPECT_EQ(lookups.dimension_style_name(0x11), "Standard");
}

TEST(EntityReaderFrameTest, ViewRepresentationClassInAnyLetterCase) {
  EXPECT_EQ(is_viewrep_block_reference(nullptr), nullptr);
  for (const char* name : {"ACDBVIEWREPBLOCKREFERENCE", "AcDbViewRepBlockReference", "acdbviewrepblockreference"}) {
    const ClassRecord record = ClassRecord::make(name, "AcDbViewRepBlockReference");
    EXPECT_EQ(is_viewrep_block_reference(&record), &record) << name;
  }
  // Near misses one letter longer or shorter, and the empty name, are all rejected.
  for (const char* name : {"INSERT", "ACDBVIEWREPBLOCKREFERENCEX", "ACDBVIEWREPBLOCKREFERENC", ""}) {
    const ClassRecord record = ClassRecord::make(name, "AcDbViewRepBlockReference");
    EXPECT_EQ(is_viewrep_block_reference(&record), nullptr) << name;
  }
}

TEST(EntityReaderFrameTest, CountsAreClampedAndCutToTheData) {
  EXPECT_EQ(clamp_entity_count(-5), 0u);
  EXPECT_EQ(clamp_entity_count(0), 0u);
  EXPECT_EQ(clamp_entity_count(7), 7u);
  EXPECT_EQ(clamp_entity_count(100000), 100000u);
  EXPECT_EQ(clamp_entity_count(100001), 100000u);
  EXPECT_EQ(clamp_entity_count(std::int64_t{1} << 40), 100000u);

  const std::vector<std::uint8_t> bytes(4, 0xFF);  // 32 bits
  BitReader reader = BitReader::from_bytes(bytes, DwgVersion::AC1015);
  // 8 items of 4 bits exactly fill the 32 bits, so the count stays at 8.
  EXPECT_EQ(items_in_data(reader, 8, 4), 8u);        // fills the data exactly
  EXPECT_EQ(items_in_data(reader, 100000, 4), 8u);   // the rest lies past the end
  // 32 / 5 = 6 remainder 2, so a seventh item still starts inside the data.
  EXPECT_EQ(items_in_data(reader, 100000, 5), 7u);   // the seventh starts at bit 30
  // 32 / 128 = 0 remainder 32, so exactly one item starts.
  EXPECT_EQ(items_in_data(reader, 3, 128), 1u);      // one starts inside, ends outside
  // A step of 1 gives one item per remaining bit.
  EXPECT_EQ(items_in_data(reader, 100000, 0), 32u);  // a zero size counts as one bit
  reader.read_bits(30);
  // After reading 30 bits, 2 remain; 2 / 4 = 0 remainder 2, so one item is kept.
  EXPECT_EQ(items_in_data(reader, 10, 4), 1u);
  skip_to_end(reader);
  EXPECT_TRUE(reader.is_at_end());
  // With no bits left, not even one item can start.
  EXPECT_EQ(items_in_data(reader, 10, 4), 0u);
  // A read past the end returns zero.
  EXPECT_EQ(reader.read_bit_double(), 0.0);
}

TEST(EntityReaderFrameTest, HandlesAreResolvedAgainstTheOwnHandle) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);  // own handle 0x40
    // The expectations below show how each code is resolved against own handle 0x40: code 5 gives
    // its value, 6 gives own + 1, 8 gives own − 1, 0xA gives own + offset, 0xC gives own − offset,
    // and 0 gives 0.
    w.handle(5, 0x1F).handle(6, 0).handle(8, 0).handle(0xA, 0x10).handle(0xC, 0x10).handle(0, 0);
    RecordStreams s = open_entity_record(w.finish_record(1), v);
    EXPECT_EQ(read_handle_from_handle_stream(s), 0x1Fu);
    EXPECT_EQ(read_handle_from_handle_stream(s), 0x41u);
    EXPECT_EQ(read_handle_from_handle_stream(s), 0x3Fu);
    EXPECT_EQ(read_handle_from_handle_stream(s), 0x50u);
    EXPECT_EQ(read_handle_from_handle_stream(s), 0x30u);
    EXPECT_EQ(read_handle_from_handle_stream(s), 0u);
    // A seventh read has no reference left and yields 0.
    EXPECT_EQ(read_handle_from_handle_stream(s), 0u);  // past the end
  }
}

TEST(EntityReaderFrameTest, HandlesComeFromTheMainStreamWithoutAHandleStream) {
  BitWriter w(DwgVersion::AC1015);
  w.h(5, 0x77);
  // Only the main stream is set, so the handle must come from there.
  RecordStreams s;
  s.main = BitReader::from_bytes(w.data_bytes(), DwgVersion::AC1015);
  s.own_handle = 0x40;
  EXPECT_EQ(read_handle_from_handle_stream(s), 0x77u);
}

TEST(EntityReaderFrameTest, SharedEntitiesAndCommonData) {
  EntityCommon common;
  common.handle = 0x33;
  common.layer = "L1";
  std::vector<SharedEntity> entities;
  Point p;
  p.location = {1, 2, 3};
  push_shared_entity(entities, with_common(p, common));
  ASSERT_EQ(entities.size(), 1u);
  // A count of one shows the vector holds the only owner of the entity.
  EXPECT_EQ(entities[0].use_count(), 1);
  EXPECT_EQ(entities[0]->get_common(), common);
  EXPECT_EQ(entities[0]->as<Point>().location, (Vector3D{1, 2, 3}));
}

}  // namespace
}  // namespace quillmar
