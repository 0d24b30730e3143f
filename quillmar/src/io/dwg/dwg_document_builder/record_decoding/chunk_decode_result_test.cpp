/*
 * Checks capture_remaining_bits on records written in four DWG layouts: the bits and references it
 * keeps, a start at the data end, a handle stream shorter than a byte, and an end position past
 * the record. It then checks class_dxf_name with a known and an unknown class number, and that
 * insert_object replaces an object in place.
 */
#include "io/dwg/dwg_document_builder/record_decoding/chunk_decode_result.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kEntityOwnHandle;
using testing_support::open_entity_record;

const DwgVersion kLayouts[] = {DwgVersion::AC1014, DwgVersion::AC1015, DwgVersion::AC1021, DwgVersion::AC1024};

// Concatenates the chunks so a comparison does not depend on how the bits were split into chunks.
std::vector<std::uint8_t> joined(const BinaryChunks& chunks) {
  std::vector<std::uint8_t> bytes;
  for (const BinaryChunk& chunk : chunks.chunks) bytes.insert(bytes.end(), chunk.data.begin(), chunk.data.end());
  return bytes;
}

TEST(CaptureRemainingBitsTest, ThirteenBitsAndTheReferencesAfterThem) {
  for (const DwgVersion v : kLayouts) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    // The 13 bits are packed from the high bit down: 10110011, then 10001 padded with three zero
    // bits, giving 0b10001000.
    w.bits(0b1011001110001, 13);
    // Codes 2 to 5 give the four owner and pointer kinds with absolute handles; code 6 with 0 and
    // code 0xC with 2 resolve against the reference handle to kEntityOwnHandle + 1 and
    // kEntityOwnHandle - 2.
    w.handle(2, 0x21).handle(3, 0x22).handle(4, 0x23).handle(5, 0x24).handle(6, 0).handle(0xC, 2);
    w.handle(0, 0).handle(5, 0x99);  // a zero handle ends the list
    RecordStreams s = open_entity_record(w.finish_record(500), v);
    const std::int64_t start = s.main.bit_position();
    const RemainingRecordData data = capture_remaining_bits(s, kEntityOwnHandle);
    EXPECT_EQ(data.bits.total_bits, 13u);
    EXPECT_TRUE(data.bits.bit_precise);
    EXPECT_EQ(joined(data.bits), (std::vector<std::uint8_t>{0b10110011, 0b10001000}));
    // The main stream moves exactly past the 13 captured bits.
    EXPECT_EQ(s.main.bit_position(), start + 13);
    const std::vector<std::pair<Handle, ReferenceKind>> expected = {
        {0x21, ReferenceKind::SoftOwner},   {0x22, ReferenceKind::HardOwner},
        {0x23, ReferenceKind::SoftPointer}, {0x24, ReferenceKind::HardPointer},
        {kEntityOwnHandle + 1, ReferenceKind::Other}, {kEntityOwnHandle - 2, ReferenceKind::Other}};
    EXPECT_EQ(data.references, expected);
  }
}

TEST(CaptureRemainingBitsTest, AtTheEndOfTheData) {
  for (const DwgVersion v : kLayouts) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    w.handle(5, 0x31);
    RecordStreams s = open_entity_record(w.finish_record(500), v);
    // Starting at data_end leaves a count of zero, so no chunk is produced, but the reference
    // after it is still read.
    s.main.set_bit_position(s.data_end);
    const RemainingRecordData data = capture_remaining_bits(s, kEntityOwnHandle);
    EXPECT_EQ(data.bits.total_bits, 0u);
    EXPECT_TRUE(data.bits.chunks.empty());
    EXPECT_EQ(data.references, (std::vector<std::pair<Handle, ReferenceKind>>{{0x31, ReferenceKind::HardPointer}}));
  }
}

TEST(CaptureRemainingBitsTest, NoReferencesInLessThanAByte) {
  BitWriter w = entity_writer(DwgVersion::AC1018);
  w.bits(1, 3);  // the handle stream is only the padding of the last byte
  RecordStreams s = open_entity_record(w.finish_record(500), DwgVersion::AC1018);
  ASSERT_LT(s.handles->remaining_bits(), 8u);
  EXPECT_TRUE(capture_remaining_bits(s, kEntityOwnHandle).references.empty());
}

// A damaged end position past the record keeps only the bits the record has.
TEST(CaptureRemainingBitsTest, EndPastTheRecordIsBounded) {
  BitWriter w = entity_writer(DwgVersion::AC1015);
  w.rc(0xAB);
  RecordStreams s = open_entity_record(w.finish_record(500), DwgVersion::AC1015);
  // An end of 2^40 bits lies far beyond the record; the count is cut to what the main stream still
  // holds.
  s.data_end = std::int64_t{1} << 40;
  const std::uint64_t available = s.main.remaining_bits();
  const RemainingRecordData data = capture_remaining_bits(s, kEntityOwnHandle);
  EXPECT_EQ(data.bits.total_bits, available);
  EXPECT_EQ(joined(data.bits).front(), 0xAB);
}

TEST(ClassDxfNameTest, NameOrNumber) {
  ClassNameMaps classes;
  classes.dxf_names.emplace(512, "AcDbCustom");
  EXPECT_EQ(class_dxf_name(classes, 512), "AcDbCustom");
  EXPECT_EQ(class_dxf_name(classes, 700), "DWG_OBJ_700");
  EXPECT_EQ(class_dxf_name(classes, 0xFFFD), "DWG_OBJ_-3");
}

TEST(ChunkDecodeResultTest, LaterObjectReplacesEarlierInPlace) {
  ChunkDecodeResult result;
  // The second insert under 0x20 keeps that key's first place in the ordered map but replaces its
  // value, as begin() and owner 2 show.
  result.insert_object(0x20, Dictionary{{}, 0, false, 0x20, 1});
  result.insert_object(0x21, AcDbPlaceHolder{0x21, 1});
  result.insert_object(0x20, AcDbPlaceHolder{0x20, 2});
  ASSERT_EQ(result.objects.size(), 2u);
  EXPECT_EQ(result.objects.begin()->first, 0x20u);
  EXPECT_EQ(object_owner_handle(result.objects.begin()->second), 2u);
  EXPECT_EQ(object_type_name(result.objects.begin()->second), "ACDBPLACEHOLDER");
}

}  // namespace
}  // namespace quillmar
