/*
 * Builds XRECORD blocks byte by byte with ByteBuilder and wraps them in object records with
 * BitWriter: the count, the block, the cloning flag from R2000 and the trailing handles. The cases
 * check entry kinds for each code range, decoding stopped by unknown codes or short values, and
 * texts by code page, byte order mark or UTF-16. They also check that lying block counts are
 * clamped and that trailing handles replace handle-code entries in order.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/xrecord_reader.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "byte_builder.hpp"
#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::ByteBuilder;
using testing_support::object_writer;
using testing_support::open_object_record;

// Own handle of every written record, passed to object_writer.
constexpr Handle kOwn = 0x50;
// Code-page bytes written before narrow texts; the text cases label them windows-1252 and
// windows-1251.
constexpr std::uint8_t kAnsi1252 = 30;
constexpr std::uint8_t kAnsi1251 = 29;

// A text value in the form of the version: UTF-16 units from R2007, a code-page byte and 8-bit
// bytes before.
void put_text(ByteBuilder& b, DwgVersion v, std::string_view text, std::uint8_t code_page = kAnsi1252) {
  // Wide form: each char becomes one 16-bit unit, which matches only for single-byte characters.
  if (v >= DwgVersion::AC1021) {
    b.u16(static_cast<std::uint16_t>(text.size()));
    for (const char c : text) b.u16(static_cast<std::uint8_t>(c));
  } else {
    // Narrow form: a length in bytes, the code-page byte, then the bytes.
    b.u16(static_cast<std::uint16_t>(text.size())).u8(code_page).text(text);
  }
}

// The double's bits are copied unchanged into a little-endian u64.
void put_double(ByteBuilder& b, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  b.u64(bits);
}

// An XRECORD record: the block with its byte count (or `count` in its place), the cloning flag
// from R2000 and the trailing handles.
testing_support::WrittenRecord xrecord(DwgVersion v, const std::vector<std::uint8_t>& block,
                                       const std::vector<Handle>& handles, std::uint16_t cloning = 1,
                                       std::optional<std::int32_t> count = std::nullopt) {
  BitWriter w = object_writer(v, kOwn);
  // The count can be replaced independently of the block, so records whose count disagrees with
  // their block can be built.
  w.bl(count.value_or(static_cast<std::int32_t>(block.size()))).raw_bytes(block);
  if (v >= DwgVersion::AC1015) w.bs(cloning);
  // Handles are written with code 5.
  for (const Handle h : handles) w.handle(5, h);
  return w.finish_record(79);
}

TEST(XRecordReaderTest, TextAndPointInEveryVersion) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    ByteBuilder b;
    // Group 1 is a Text and group 10 a Point of three doubles.
    b.u16(1);
    put_text(b, v, "abc");
    b.u16(10);
    put_double(b, 1.5);
    put_double(b, -2.0);
    put_double(b, 3.25);
    RecordStreams s = open_object_record(xrecord(v, b.data(), {}), v);
    const XRecord x = read_xrecord(s);
    EXPECT_EQ(x.data, b.data());
    EXPECT_EQ(x.entries, (std::vector<XRecordEntry>{{1, std::string("abc")}, {10, Vector3D{1.5, -2.0, 3.25}}}));
    EXPECT_TRUE(x.complete);
    // Before AC1015 no flag is read, so the field keeps 0.
    EXPECT_EQ(x.cloning_flag, v >= DwgVersion::AC1015 ? 1 : 0);
    EXPECT_EQ(x.entries[1].kind(), XRecordValueKind::Point);
  }
}

TEST(XRecordReaderTest, EachCodeRangeGivesItsKind) {
  using K = XRecordValueKind;
  struct Case {
    std::int16_t code;
    K kind;
    std::size_t size;  // value bytes, texts and byte lists excluded
  };
  const Case cases[] = {
      {-5, K::Handle, 8},  {5, K::Handle, 8},    {105, K::Handle, 8},  {320, K::Handle, 8},  {369, K::Handle, 8},
      {390, K::Handle, 8}, {481, K::Handle, 8},  {1005, K::Handle, 8}, {1070, K::Int16, 2},  {1071, K::Int32, 4},
      {10, K::Point, 24},  {137, K::Point, 24},  {269, K::Point, 24},  {1010, K::Point, 24}, {1043, K::Point, 24},
      {38, K::Real, 8},    {149, K::Real, 8},    {460, K::Real, 8},    {1041, K::Real, 8},   {150, K::Int64, 8},
      {60, K::Int16, 2},   {170, K::Int16, 2},   {279, K::Int16, 2},   {389, K::Int16, 2},   {400, K::Int16, 2},
      {80, K::Int32, 4},   {420, K::Int32, 4},   {459, K::Int32, 4},   {280, K::Byte, 1},    {290, K::Bool, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ByteBuilder b;
    // The code followed by exactly the value's size in zero bytes, so a full read leaves nothing
    // over.
    b.u16(static_cast<std::uint16_t>(c.code)).zeros(c.size);
    const XRecordData data = decode_xrecord_data(b.data(), DwgVersion::AC1018);
    ASSERT_EQ(data.entries.size(), 1u);
    EXPECT_EQ(data.entries[0].kind(), c.kind);
    EXPECT_TRUE(data.complete);
    // One byte short stops the decoding with nothing kept.
    const std::vector<std::uint8_t> short_block(b.data().begin(), b.data().end() - 1);
    // Dropping the last byte makes the value read fail, so no entry is kept and complete stays
    // false.
    const XRecordData cut = decode_xrecord_data(short_block, DwgVersion::AC1018);
    EXPECT_TRUE(cut.entries.empty());
    EXPECT_FALSE(cut.complete);
  }
  // Codes from each Text range, including 999 and 1000 to 1003, as AC1018 narrow texts.
  for (const std::int16_t text_code : {0, 9, 100, 102, 300, 410, 439, 470, 999, 1000, 1003}) {
    ByteBuilder b;
    b.u16(static_cast<std::uint16_t>(text_code));
    put_text(b, DwgVersion::AC1018, "t");
    const XRecordData data = decode_xrecord_data(b.data(), DwgVersion::AC1018);
    ASSERT_EQ(data.entries.size(), 1u) << text_code;
    EXPECT_EQ(data.entries[0].value, XRecordValue(std::string("t"))) << text_code;
  }
  for (const std::int16_t bytes_code : {310, 319, 1004}) {
    ByteBuilder b;
    // One length byte of 3, then the three bytes.
    b.u16(static_cast<std::uint16_t>(bytes_code)).u8(3).u8(0xAA).u8(0xBB).u8(0xCC);
    const XRecordData data = decode_xrecord_data(b.data(), DwgVersion::AC1018);
    ASSERT_EQ(data.entries.size(), 1u) << bytes_code;
    EXPECT_EQ(data.entries[0].value, XRecordValue(std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}));
  }
  // Codes outside every range end the decoding; the entries before them remain.
  for (const std::int16_t stop : {180, 209, 490, 998, 1006, 1009, 1072, 4000}) {
    ByteBuilder b;
    // Group 70 is an Int16 with value 7. The stop code and a further two bytes follow, and
    // decoding ends at the stop code.
    b.u16(70).u16(7).u16(static_cast<std::uint16_t>(stop)).u16(0);
    const XRecordData data = decode_xrecord_data(b.data(), DwgVersion::AC1018);
    EXPECT_EQ(data.entries, (std::vector<XRecordEntry>{{70, std::int16_t{7}}})) << stop;
    EXPECT_FALSE(data.complete) << stop;
  }
  // A lone byte after the last entry is not a whole block either.
  EXPECT_FALSE(decode_xrecord_data(std::vector<std::uint8_t>{70, 0, 1, 0, 9}, DwgVersion::AC1018).complete);
}

TEST(XRecordReaderTest, TextsByCodePageByteOrderMarkOrUtf16) {
  struct Case {
    std::string label;
    DwgVersion version;
    std::vector<std::uint8_t> value;  // after the group code
    std::string text;
  };
  // For narrow texts the length counts bytes, including any byte order mark. For the two wide
  // cases it counts 16-bit units, so 2 covers four bytes and no code-page byte is present.
  const Case cases[] = {
      {"windows-1252 page", DwgVersion::AC1018, {4, 0, kAnsi1252, 'c', 'a', 'f', 0xE9}, "caf\xC3\xA9"},
      {"windows-1251 page", DwgVersion::AC1015, {2, 0, kAnsi1251, 0xC0, 0xE1}, "\xD0\x90\xD0\xB1"},
      {"UTF-8 mark", DwgVersion::AC1018, {5, 0, kAnsi1251, 0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, "\xC3\xA9"},
      {"UTF-16LE mark", DwgVersion::AC1012, {4, 0, kAnsi1252, 0xFF, 0xFE, 0x41, 0x04}, "\xD1\x81"},
      {"UTF-16BE mark", DwgVersion::AC1014, {4, 0, kAnsi1252, 0xFE, 0xFF, 0x04, 0x41}, "\xD1\x81"},
      {"too short for a mark", DwgVersion::AC1018, {2, 0, kAnsi1252, 0xEF, 0xBB}, "\xC3\xAF\xC2\xBB"},
      {"UTF-16 from R2007", DwgVersion::AC1021, {2, 0, 0x41, 0x04, 0x3A, 0x00}, "\xD1\x81:"},
      {"unpaired surrogate", DwgVersion::AC1032, {2, 0, 0x00, 0xD8, 0x41, 0x00}, "\xEF\xBF\xBD" "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ByteBuilder b;
    b.u16(1).bytes(c.value);
    const XRecordData data = decode_xrecord_data(b.data(), c.version);
    ASSERT_EQ(data.entries.size(), 1u);
    EXPECT_EQ(std::get<std::string>(data.entries[0].value), c.text);
    EXPECT_TRUE(data.complete);
  }
}

TEST(XRecordReaderTest, BlockNeverPassesTheRecordData) {
  ByteBuilder b;
  // A 10-byte block: code 70 with Int16 5, then code 90 with Int32 6.
  b.u16(70).u16(5).u16(90).u32(6);
  struct Case {
    std::int32_t count;
    std::size_t kept;
    bool complete;
  };
  // A count beyond the data keeps what lies before the data's end (the cloning flag and the
  // handle-stream padding bytes follow in the record, but never the handle stream itself).
  const Case cases[] = {{0, 0, true}, {-1, 0, true}, {4, 4, true}, {7, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    RecordStreams s = open_object_record(xrecord(DwgVersion::AC1024, b.data(), {}, 1, c.count), DwgVersion::AC1024);
    const XRecord x = read_xrecord(s);
    EXPECT_EQ(x.data.size(), c.kept);
    EXPECT_EQ(x.complete, c.complete);
  }
  // The largest count is clamped to the bytes left in the data, and the most negative count reads
  // as zero.
  for (const std::int32_t huge : {0x7FFFFFFF, std::int32_t(0x80000000)}) {
    RecordStreams s = open_object_record(xrecord(DwgVersion::AC1024, b.data(), {0x60}, 1, huge), DwgVersion::AC1024);
    const XRecord x = read_xrecord(s);
    EXPECT_LE(x.data.size(), b.size() + 8);
  }
}

TEST(XRecordReaderTest, TrailingHandlesFillTheHandleCodes) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    ByteBuilder b;
    // 340 and 330 with their own 8 bytes, a 90, then a 360: the handles go to 340 and 330,
    // and 360 keeps its bytes once they run out.
    b.u16(340).u64(0x1234).u16(330).u64(0x5678).u16(90).u32(1).u16(360).u64(0x9ABC);
    // The zero handle ends the list although 0x99 follows.
    RecordStreams s = open_object_record(xrecord(v, b.data(), {0x61, 0x62, 0, 0x99}), v);
    const XRecord x = read_xrecord(s);
    // Only the two handles before the zero come back, each as a HardPointer reference.
    EXPECT_EQ(x.handle_references, (std::vector<std::pair<Handle, ReferenceKind>>{{0x61, ReferenceKind::HardPointer},
                                                                                   {0x62, ReferenceKind::HardPointer}}));
    ASSERT_EQ(x.entries.size(), 4u);
    EXPECT_EQ(x.entries[0].value, XRecordValue(Handle{0x61}));
    EXPECT_EQ(x.entries[1].value, XRecordValue(Handle{0x62}));
    EXPECT_EQ(x.entries[2].value, XRecordValue(std::int32_t{1}));
    // Code 360 is in the substituted range but no reference is left, so it keeps the 0x9ABC
    // decoded from the block.
    EXPECT_EQ(x.entries[3].value, XRecordValue(Handle{0x9ABC}));
    EXPECT_TRUE(x.complete);
  }
}

}  // namespace
}  // namespace quillmar
