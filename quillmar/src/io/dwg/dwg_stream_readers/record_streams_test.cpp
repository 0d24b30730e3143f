/*
 * Checks that RecordStreams sends handle references, texts and string-stream bits to the right
 * reader, and that it keeps its length bounds and handle-stream start inside the record. It also
 * checks that BitCursor and copy_shared_bytes read zeros or stop at the end of the data. The test
 * BitWriter builds all the inputs.
 */
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "bit_writer.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

// Only `main` is set, so there is no text or handle stream, and `own_handle`,
// `handle_stream_start` and `data_end` stay 0.
RecordStreams streams_over(const BitWriter& w) {
  RecordStreams s;
  s.main = BitReader::from_bytes(w.data_bytes(), w.version());
  s.version_code = w.version();
  return s;
}

TEST(RecordStreamsTest, HandleReferencesComeFromMainWithoutAHandleStream) {
  BitWriter w(DwgVersion::AC1015);
  w.rc(0xAB).h(6, 0).h(4, 0x30);
  RecordStreams s = streams_over(w);
  // Skips the leading byte so `main` sits on the first reference.
  s.main.read_raw_char();
  // Code 6 before the own handle is set: 0 + 1.
  EXPECT_EQ(s.read_handle_reference(), 1u);
  // Code 4 returns its value as written, so the new own handle does not change the next result.
  s.own_handle = 0x100;
  EXPECT_EQ(s.read_handle_reference(), 0x30u);
  // Both references came from `main`, which now ends where the writer ended.
  EXPECT_EQ(s.main.bit_position(), w.bit_position());
}

TEST(RecordStreamsTest, HandleReferencesUseTheOwnHandle) {
  BitWriter w(DwgVersion::AC1015);
  w.h(8, 0).h(0xA, 2);
  RecordStreams s;
  s.main = BitReader::from_bytes(std::vector<std::uint8_t>{0xFF}, DwgVersion::AC1015);
  s.handles = BitReader::from_bytes(w.data_bytes(), DwgVersion::AC1015);
  s.own_handle = 0x40;
  // Against 0x40, code 8 gives 0x40 - 1, and code 0xA with 2 gives 0x40 + 2.
  EXPECT_EQ(s.read_handle_reference(), 0x3Fu);
  EXPECT_EQ(s.read_handle_reference(), 0x42u);
  // The single byte of `main` is never read.
  EXPECT_EQ(s.main.bit_position(), 0);
}

TEST(RecordStreamsTest, StringStreamBits) {
  // No text reader (R2000): false, nothing moves.
  BitWriter old(DwgVersion::AC1015);
  old.rc(0xFF);
  RecordStreams r2000 = streams_over(old);
  EXPECT_FALSE(r2000.read_string_stream_bit());
  EXPECT_EQ(r2000.main.bit_position(), 0);

  BitWriter w(DwgVersion::AC1021);
  w.text("A");  // BS 01 00000001, then 0x41 0x00
  const auto record = w.finish_record(1);
  RecordStreams s;
  s.main = BitReader::from_bytes(record.body, DwgVersion::AC1021);
  // The text reader is a copy of `main` over the same bytes.
  s.text = s.main;
  const std::int64_t start = s.text->locate_string_stream(record.handle_stream_start - 1);
  const std::int64_t text_position = s.text->bit_position();
  std::uint32_t first_bits = 0;
  // Ten string-stream bits are read one at a time, most significant first, into `first_bits`.
  for (int i = 0; i < 10; ++i) first_bits = (first_bits << 1) | (s.read_string_stream_bit() ? 1 : 0);
  EXPECT_EQ(first_bits, 0b0100000001u);
  EXPECT_EQ(s.text->string_stream_position(), start + 10);
  EXPECT_EQ(s.text->bit_position(), text_position);

  s.text->set_string_stream_position(-1);
  EXPECT_FALSE(s.read_string_stream_bit());
  EXPECT_EQ(s.text->string_stream_position(), -1);
}

TEST(RecordStreamsTest, TextsAndColoursFromTheTextReader) {
  BitWriter w(DwgVersion::AC1021);
  w.text("first").cmc_named(Color::rgb(1, 2, 3), "name", "").bl(5);
  const auto record = w.finish_record(1);
  RecordStreams s;
  s.main = BitReader::from_bytes(record.body, DwgVersion::AC1021);
  s.main.set_bit_position(2 + 8 + 32);
  s.text = BitReader::from_bytes(record.body, DwgVersion::AC1021);
  s.text->locate_string_stream(record.handle_stream_start - 1);
  EXPECT_EQ(s.read_text(), "first");
  EXPECT_EQ(s.read_cmc_colour(), Color::rgb(1, 2, 3));
  EXPECT_EQ(s.main.read_bit_long(), 5);
  // Both texts are UTF-16: "first" takes 10 + 5 * 16 = 90 bits and "name" takes 10 + 4 * 16 = 74,
  // for 164 bits past `data_end`.
  EXPECT_EQ(s.text->string_stream_position(), record.data_end + (10 + 5 * 16) + (10 + 4 * 16));

  // Without a text reader the texts are read in place, and CMC takes its R2004+ form even
  // for an older version.
  BitWriter old(DwgVersion::AC1015);
  old.text("x").bs(0).bl(static_cast<std::int32_t>(0xC3000009)).rc(1).text("y").bl(6);
  RecordStreams o = streams_over(old);
  EXPECT_EQ(&o.text_reader(), &o.main);
  EXPECT_EQ(o.read_text(), "x");
  EXPECT_EQ(o.read_cmc_colour(), Color::index(9));
  // Reading 6 next shows that the CMC took its name text "y" from `main`.
  EXPECT_EQ(o.main.read_bit_long(), 6);
}

TEST(RecordStreamsTest, BytesLeftInData) {
  RecordStreams s;
  s.main = BitReader::from_bytes(std::vector<std::uint8_t>(200), DwgVersion::AC1015);
  s.data_end = 0;
  s.handle_stream_start = 800;
  s.main.set_bit_position(80);
  // With `data_end` 0 the end falls back to `handle_stream_start`: (800 - 80) / 8 = 90.
  EXPECT_EQ(s.bytes_left_in_data(), 90u);
  s.data_end = 90;
  // The (90 - 80) bits left make one whole byte; at bit 88 only two bits are left, which make no
  // byte.
  EXPECT_EQ(s.bytes_left_in_data(), 1u);
  s.main.set_bit_position(88);
  EXPECT_EQ(s.bytes_left_in_data(), 0u);
  s.main.set_bit_position(1000);
  EXPECT_EQ(s.bytes_left_in_data(), 0u);
  s.data_end = -5;
  s.handle_stream_start = -5;
  EXPECT_EQ(s.bytes_left_in_data(), 0u);
}

TEST(RecordStreamsTest, HandleStreamStartIsKeptInsideTheRecord) {
  RecordStreams s;
  s.main = BitReader::from_bytes(std::vector<std::uint8_t>{0x41, 0x12}, DwgVersion::AC1014);
  s.handles = s.main;
  // The start is capped at the record's 16 bits, and `data_end` follows because there is no text
  // reader.
  s.set_handle_stream_start(0x7FFFFFFF);
  EXPECT_EQ(s.handle_stream_start, 16);
  EXPECT_EQ(s.data_end, 16);
  // A handle reader at the end of its bytes gives 0.
  EXPECT_EQ(s.read_handle_reference(), 0u);
  s.set_handle_stream_start(-8);
  EXPECT_TRUE(s.handles->is_at_end());
  EXPECT_EQ(s.read_handle_reference(), 0u);
  s.set_handle_stream_start(0);
  EXPECT_EQ(s.read_handle_reference(), 0x12u);  // 0x41 0x12: code 4, one byte
}

TEST(RecordStreamsTest, BitCursorAndSharedBytes) {
  const std::vector<std::uint8_t> one = {0xFF};
  BitCursor cursor{one, 2};
  // From bit 2 of 0xFF, the value 0x3FC is cut to 0xFC, and the two missing low bits read as 0.
  EXPECT_EQ(cursor.read_raw_char(), 0xFC);
  EXPECT_EQ(cursor.bit_position, 10u);
  // At bit 10 every bit is past the data.
  EXPECT_EQ(cursor.read_raw_char(), 0);

  const std::vector<std::uint8_t> two = {0x12, 0x34};
  BitCursor aligned{two, 0};
  EXPECT_EQ(aligned.read_raw_char(), 0x12);
  BitCursor shifted{two, 4};
  EXPECT_EQ(shifted.read_raw_char(), 0x23);

  const SharedBytes shared = make_shared_bytes(std::vector<std::uint8_t>{1, 2, 3});
  // Counts past the buffer are cut to its size, and a null buffer gives nothing.
  EXPECT_EQ(copy_shared_bytes(shared, 2), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(copy_shared_bytes(shared, 10), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_TRUE(copy_shared_bytes(nullptr, 4).empty());
}

}  // namespace
}  // namespace quillmar
