#include "io/dwg/dwg_document_builder/object_section_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_writer.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::RecordOverrides;

ObjectSectionReader section_of(std::vector<std::uint8_t> bytes, DwgVersion version) {
  return ObjectSectionReader::create(std::move(bytes), version, {}, TextEncoding::Windows1252).value();
}

RecordOverrides stated_start(std::int64_t bit) {
  RecordOverrides o;
  o.handle_stream_start = bit;
  return o;
}

RecordOverrides stated_handle_bits(std::uint64_t bits) {
  RecordOverrides o;
  o.handle_stream_bits = bits;
  return o;
}

std::string error_of(const DwgResult<RecordStreams>& result) {
  return result ? std::string("opened") : result.error().chain();
}

TEST(ObjectSectionReaderTest, RefusesAnUnknownVersion) {
  const auto reader = ObjectSectionReader::create({1, 2}, DwgVersion::Unknown, {{1, 0}}, TextEncoding::Windows1252);
  ASSERT_FALSE(reader);
  EXPECT_EQ(reader.error().chain(), "Unsupported CAD version: Unknown");
  const auto r2018 = ObjectSectionReader::create({}, DwgVersion::AC1032, {{1, 0}}, TextEncoding::Ibm850);
  ASSERT_TRUE(r2018);
  EXPECT_EQ(r2018->stream_kind(), StreamReaderKind::AC24);
  EXPECT_EQ(r2018->encoding(), TextEncoding::Ibm850);
  EXPECT_EQ(r2018->object_offsets().at(1), 0);
}

TEST(ObjectSectionReaderTest, RecordBoundsAreChecked) {
  // Offsets at or past the end fail.
  const auto five = section_of({4, 0, 1, 2, 3}, DwgVersion::AC1015);
  EXPECT_EQ(error_of(five.open_record(5)), "Parse error: Object offset 5 out of range (data len 5)");
  EXPECT_EQ(error_of(five.open_record(~std::uint64_t{0})),
            "Parse error: Object offset 18446744073709551615 out of range (data len 5)");
  // One byte before the end: no whole size word, a record of size 0 whose type reads as 0.
  const auto last = five.open_record(4);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->main.length(), 0u);
  EXPECT_EQ(last->object_type, 0);

  // Body start + size exactly at the end is accepted; one more byte fails.
  EXPECT_TRUE(section_of({4, 0, 1, 2, 3, 4}, DwgVersion::AC1015).open_record(0));
  EXPECT_EQ(error_of(section_of({5, 0, 1, 2, 3, 4}, DwgVersion::AC1015).open_record(0)),
            "Parse error: Object record extends past data: offset=0, size=5, data_len=6");
  EXPECT_EQ(error_of(section_of({0xAA, 5, 0, 1, 2, 3, 4}, DwgVersion::AC1015).open_record(1)),
            "Parse error: Object record extends past data: offset=1, size=5, data_len=7");

  // A size word whose bit 15 is set but has no successor: the size of the words read.
  auto cut = section_of({0x01, 0x80, 0x40}, DwgVersion::AC1015).open_record(0);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->main.length(), 1u);
  EXPECT_EQ(cut->main.data()->front(), 0x40);

  // An over-long size (all words continued) cannot fit.
  std::vector<std::uint8_t> huge(40, 0xFF);
  EXPECT_EQ(error_of(section_of(huge, DwgVersion::AC1015).open_record(0)),
            "Parse error: Object record extends past data: offset=0, size=18446744073709551615, data_len=40");

  // R2010+: the handle-stream size MC may run to the end of the data.
  const auto mc = section_of({0x00, 0x00, 0x80, 0x80, 0x80}, DwgVersion::AC1024).open_record(0);
  ASSERT_TRUE(mc);
  EXPECT_EQ(mc->handle_stream_bits, 0u);
  EXPECT_EQ(mc->main.length(), 0u);
}

TEST(ObjectSectionReaderTest, OpensEachVersionsLayout) {
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1014, DwgVersion::AC1015, DwgVersion::AC1018,
                             DwgVersion::AC1021, DwgVersion::AC1024, DwgVersion::AC1027, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w(v);
    w.bl(1234).text("label").handle(4, 0x77);
    const auto record = w.finish_record(0x1F5);
    std::vector<std::uint8_t> section = {0xEE, 0xEE, 0xEE};
    section.insert(section.end(), record.bytes.begin(), record.bytes.end());
    const auto reader = section_of(section, v);
    auto opened = reader.open_record(3);
    ASSERT_TRUE(opened);
    RecordStreams& s = *opened;
    EXPECT_EQ(s.object_type, 0x1F5);
    EXPECT_EQ(s.own_handle, 0u);
    EXPECT_EQ(s.version_code, v);
    EXPECT_EQ(s.text_encoding, TextEncoding::Windows1252);
    EXPECT_EQ(s.main.length(), record.body.size());
    EXPECT_EQ(s.handle_stream_bits, record.handle_stream_bits);
    ASSERT_TRUE(s.handles);
    const bool r2007 = v >= DwgVersion::AC1021;
    EXPECT_EQ(s.has_string_stream_layout, r2007);
    EXPECT_EQ(s.text.has_value(), r2007);
    if (v <= DwgVersion::AC1014) {
      // The handle stream is placed later, by the common data.
      EXPECT_EQ(s.handle_stream_start, 0);
      EXPECT_EQ(s.handles->bit_position(), 0);
      EXPECT_EQ(s.data_end, 0);
    } else {
      EXPECT_EQ(s.handle_stream_start, record.handle_stream_start);
      EXPECT_EQ(s.handles->bit_position(), record.handle_stream_start);
      EXPECT_EQ(s.data_end, record.data_end);
      EXPECT_EQ(s.read_handle_reference(), 0x77u);
    }
    if (v == DwgVersion::AC1015 || v == DwgVersion::AC1018) {
      // `main` stands before the RL, which the record header skips.
      EXPECT_EQ(s.main.read_raw_long(), record.handle_stream_start);
    }
    EXPECT_EQ(s.main.read_bit_long(), 1234);
    EXPECT_EQ(s.read_text(), "label");
  }
}

TEST(ObjectSectionReaderTest, StringStreamFlagAndSizeForms) {
  // Flag clear: the text reader is present, its texts are empty, data ends at the flag.
  BitWriter plain(DwgVersion::AC1021);
  plain.bl(3).handle(4, 1);
  const auto record = plain.finish_record(1);
  auto s = section_of(record.bytes, DwgVersion::AC1021).open_record(0).value();
  ASSERT_TRUE(s.text);
  EXPECT_TRUE(s.text->no_string_stream());
  EXPECT_EQ(s.data_end, s.handle_stream_start - 1);
  EXPECT_EQ(s.read_text(), "");

  // More than 0x7FFF bits of strings: the size takes two words and ends 32 bits before the flag.
  BitWriter big(DwgVersion::AC1024);
  const std::string long_text(2100, 'x');
  big.text(long_text).text("after");
  const auto big_record = big.finish_record(1);
  auto b = section_of(big_record.bytes, DwgVersion::AC1024).open_record(0).value();
  EXPECT_EQ(b.data_end, big_record.data_end);
  EXPECT_EQ(b.text->string_stream_end(), b.handle_stream_start - 1 - 32);
  EXPECT_EQ(b.read_text(), long_text);
  EXPECT_EQ(b.read_text(), "after");
}

// Stream positions that do not fit the record: no read goes outside it.
TEST(ObjectSectionReaderTest, HostileStreamPositionsStayInsideTheRecord) {
  struct Case {
    const char* name;
    DwgVersion version;
    RecordOverrides overrides;
    bool handles_exhausted;
    std::int64_t handle_stream_start;  // -2: the record's own bit length
  };
  const Case cases[] = {
      {"R2000 negative start", DwgVersion::AC1015, stated_start(-40), true, -40},
      {"R2004 start past the record", DwgVersion::AC1018, stated_start(0x7FFFFFFF), true, -2},
      {"R2007 negative start", DwgVersion::AC1021, stated_start(-1), true, -1},
      {"R2007 start past the record", DwgVersion::AC1021, stated_start(1 << 30), true, -2},
      {"R2010 handle size beyond the record", DwgVersion::AC1024, stated_handle_bits(1ull << 63), true, -1},
      {"R2010 handle size of the whole record", DwgVersion::AC1024, stated_handle_bits(0), true, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w(c.version);
    w.bl(9).text("t").handle(4, 0x55);
    const auto record = w.finish_record(1, c.overrides);
    auto opened = section_of(record.bytes, c.version).open_record(0);
    ASSERT_TRUE(opened);
    RecordStreams& s = *opened;
    const std::int64_t bits = s.main.bit_length();
    EXPECT_EQ(s.handle_stream_start, c.handle_stream_start == -2 ? bits : c.handle_stream_start);
    EXPECT_EQ(s.handles->is_at_end(), c.handles_exhausted);
    EXPECT_EQ(s.read_handle_reference(), 0u);
    EXPECT_LE(s.data_end, bits);
    EXPECT_GE(s.data_end, c.version >= DwgVersion::AC1021 ? 0 : s.handle_stream_start);
    if (s.text) {
      EXPECT_EQ(s.read_text(), "");
    }
  }

  // An over-long MC handle-stream size keeps its low 64 bits: far beyond the record.
  BitWriter w(DwgVersion::AC1027);
  w.bl(9).handle(4, 0x55);
  const auto record = w.finish_record(1);
  std::vector<std::uint8_t> section = BitWriter::modular_short(record.body.size());
  section.insert(section.end(), 12, 0xFF);
  section.push_back(0x01);
  section.insert(section.end(), record.body.begin(), record.body.end());
  auto opened = section_of(section, DwgVersion::AC1027).open_record(0);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->handle_stream_bits, ~std::uint64_t{0});
  EXPECT_TRUE(opened->handles->is_at_end());
  EXPECT_EQ(opened->read_handle_reference(), 0u);
  EXPECT_EQ(opened->main.read_bit_long(), 9);
}

}  // namespace
}  // namespace quillmar
