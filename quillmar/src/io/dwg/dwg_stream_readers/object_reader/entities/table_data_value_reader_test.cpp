/*
 * Tests that write table values with the test bit writer, read them back with
 * read_table_data_value and compare the results. read_back appends a sentinel double after each
 * value, so a reader that consumes too many or too few bits fails the sentinel check as well as
 * the field checks. The cases cover every data type in every version, the R2007 flags, unit and
 * text fields, masking of type bits, the string byte cap, clamping of date bytes at the end of the
 * record, and decoding with the drawing's code page.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_data_value_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "table_record_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;

// The sentinel is a value that reads back exactly as a BD, so an exact equality check on it is
// meaningful.
constexpr double kSentinel = 4321.25;

bool r2007_plus(DwgVersion v) { return v >= DwgVersion::AC1021; }

// Writes the record, reads one value and checks that the sentinel BD follows it.
TableDataValue read_back(DwgVersion v, const std::function<void(BitWriter&)>& write, bool allow_general = true,
                         TextEncoding encoding = TextEncoding::Windows1252) {
  BitWriter w = entity_writer(v);
  write(w);
  w.bd(kSentinel);
  // Record size 500 is passed to finish_record; the encoding argument lets a test open the record
  // with a code page other than Windows-1252.
  RecordStreams s = open_entity_record(w.finish_record(500), v, encoding);
  const TableDataValue value = read_table_data_value(s, kind_of(v), allow_general);
  // A mismatch here means the reader stopped at the wrong bit, even when the fields themselves
  // compare equal.
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  return value;
}

TEST(TableDataValueReader, EveryTypeReadsBackInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    std::vector<TableDataValue> values;
    // The sample string value depends on the version, because the string encoding and trailing
    // bytes differ from R2007.
    values.push_back(testing_support::sample_string_value(r2007_plus(v)));
    TableDataValue number;
    number.raw_data_type = number.data_type = 2;
    number.real_value = -0.125;
    values.push_back(number);
    TableDataValue whole;
    whole.raw_data_type = whole.data_type = 1;
    whole.real_value = 7;
    values.push_back(whole);
    TableDataValue date;
    date.raw_data_type = date.data_type = 8;
    date.date_bytes = {1, 2, 3, 250};
    date.payload_size = 4;
    values.push_back(date);
    TableDataValue flat;
    flat.raw_data_type = flat.data_type = 16;
    flat.payload_size = 2;
    flat.point = {1.5, -2.5, 0};
    values.push_back(flat);
    TableDataValue solid;
    solid.raw_data_type = solid.data_type = 32;
    solid.payload_size = 3;
    solid.point = {1, 2, 3};
    values.push_back(solid);
    TableDataValue object;
    object.raw_data_type = object.data_type = 64;
    // A zero handle is still read and compared, because type 64 always carries a handle reference.
    object.handle = 0;  // present although 0
    values.push_back(object);
    TableDataValue general;
    general.raw_data_type = general.data_type = 512;
    general.text_value = "any";
    values.push_back(general);
    for (TableDataValue& value : values) {
      // From R2007 every value also needs a unit type and texts; unit 32 is used because 12 would
      // drop the value string and break the round trip.
      if (r2007_plus(v) && value.format_string.empty()) {
        value.raw_unit_type = value.unit_type = 32;
        value.format_string = "%pr2";
        value.value_string = "shown";
      }
      SCOPED_TRACE(value.raw_data_type);
      // The writer and reader must agree field by field, since the whole TableDataValue is
      // compared.
      EXPECT_EQ(read_back(v, [&](BitWriter& w) { testing_support::write_data_value(w, value); }), value);
    }
  }
}

TEST(TableDataValueReader, EdgeCases) {
  struct Case {
    std::string label;
    DwgVersion version;
    std::function<void(BitWriter&)> write;
    bool allow_general;
    std::function<void(const TableDataValue&)> check;
  };
  const DwgVersion r2004 = DwgVersion::AC1018;
  const DwgVersion r2007 = DwgVersion::AC1021;
  const std::vector<Case> cases = {
      {"before R2007 a double has no flags, units or texts", r2004, [](BitWriter& w) { w.bl(2).bd(1.5); }, true,
       [](const TableDataValue& v) {
         EXPECT_EQ(v.real_value, 1.5);
         EXPECT_EQ(v.flags, 0u);
         EXPECT_EQ(v.unit_type, 0u);
         EXPECT_TRUE(v.format_string.empty() && v.value_string.empty());
       }},
      {"flags bit 0: no value data, but the unit and both texts", r2007,
       [](BitWriter& w) { w.bl(1).bl(2).bl(4).text("f").text("v"); }, true,
       [](const TableDataValue& v) {
         EXPECT_EQ(v.real_value, 0.0);
         EXPECT_EQ(v.unit_type, 4u);
         EXPECT_EQ(v.format_string, "f");
         EXPECT_EQ(v.value_string, "v");
       }},
      {"two type bits read nothing", r2004, [](BitWriter& w) { w.bl(3); }, true,
       [](const TableDataValue& v) {
         EXPECT_EQ(v.raw_data_type, 3u);
         EXPECT_EQ(v.data_type, 0u);
       }},
      {"general without allow_general reads a long", r2004, [](BitWriter& w) { w.bl(512).bl(-9); }, false,
       [](const TableDataValue& v) {
         EXPECT_EQ(v.real_value, -9.0);
         EXPECT_EQ(v.data_type, 0u);
         EXPECT_EQ(v.raw_data_type, 512u);
       }},
      {"general and string bits without allow_general read a string", r2004,
       [](BitWriter& w) { w.bl(516); testing_support::write_value_string(w, "s"); }, false,
       [](const TableDataValue& v) {
         EXPECT_EQ(v.text_value, "s");
         EXPECT_EQ(v.data_type, 4u);
       }},
      {"a 2D point of count 0 reads no point", r2004, [](BitWriter& w) { w.bl(16).bl(0); }, true,
       [](const TableDataValue& v) {
         EXPECT_EQ(v.point, (Vector3D{}));
         EXPECT_EQ(v.payload_size, 0);
       }},
      {"unit type 12: no value string", r2007, [](BitWriter& w) { w.bl(0).bl(1).bl(7).bl(12).text("f"); }, true,
       [](const TableDataValue& v) {
         EXPECT_EQ(v.raw_unit_type, 12u);
         EXPECT_EQ(v.unit_type, 0u);
         EXPECT_EQ(v.real_value, 7.0);
         EXPECT_TRUE(v.value_string.empty());
       }},
      {"string count 0", r2004, [](BitWriter& w) { w.bl(4).bl(0); }, true,
       [](const TableDataValue& v) { EXPECT_TRUE(v.text_value.empty()); }},
      {"before R2007 only one NUL is dropped", r2004,
       [](BitWriter& w) { w.bl(4).bl(4).rc(0x41).rc(0x42).rc(0).rc(0); }, true,
       [](const TableDataValue& v) { EXPECT_EQ(v.text_value, std::string("AB\0", 3)); }},
      {"from R2007 two bytes are dropped and the rest is rounded down to units", r2007,
       [](BitWriter& w) { w.bl(0).bl(4).bl(5).rc(0x41).rc(0).rc(0x42).rc(0).rc(0).bl(0).text("").text(""); }, true,
       [](const TableDataValue& v) { EXPECT_EQ(v.text_value, "A"); }},
      {"from R2007 an unpaired surrogate is a replacement character", r2007,
       [](BitWriter& w) { w.bl(0).bl(4).bl(4).rc(0x00).rc(0xD8).rc(0).rc(0).bl(0).text("").text(""); }, true,
       [](const TableDataValue& v) { EXPECT_EQ(v.text_value, "\xEF\xBF\xBD"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.check(read_back(c.version, c.write, c.allow_general));
  }
}

// One version before R2007 and one after it are used to check that the cap applies to both
// decoding paths.
TEST(TableDataValueReader, LongStringsAreCutAt100000Bytes) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1024}) {
    BitWriter w = entity_writer(v);
    if (r2007_plus(v)) w.bl(0);
    // The declared count of 200000 is capped, so only the 100000 written bytes are consumed and
    // the unit BL and texts that follow are read in place.
    w.bl(4).bl(200000);
    w.raw_bytes(std::vector<std::uint8_t>(100000, 0x61));
    if (r2007_plus(v)) w.bl(0).text("").text("");
    w.bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(500), v);
    const TableDataValue value = read_table_data_value(s, kind_of(v), true);
    // From R2007 the bytes are 49999 units U+6161 (three bytes of UTF-8 each) and two dropped.
    EXPECT_EQ(value.text_value.size(), r2007_plus(v) ? 49999u * 3 : 100000u);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

// Only the date path clamps its byte count to the bytes left in the record, so an oversized count
// must not read past the record.
TEST(TableDataValueReader, DateBytesStopAtTheEndOfTheRecord) {
  BitWriter w = entity_writer(DwgVersion::AC1018);
  w.bl(8).bl(0x7FFFFFFF).rc(1).rc(2).rc(3);
  RecordStreams s = open_entity_record(w.finish_record(500), DwgVersion::AC1018);
  const TableDataValue value = read_table_data_value(s, StreamReaderKind::AC18, true);
  // The count is kept as read, even though far fewer bytes exist.
  EXPECT_EQ(value.payload_size, 0x7FFFFFFF);
  ASSERT_GE(value.date_bytes.size(), 3u);
  // The upper bound allows bytes that the record holds after the three written ones.
  EXPECT_LE(value.date_bytes.size(), 8u);
  EXPECT_EQ(value.date_bytes[0], 1);
  EXPECT_EQ(value.date_bytes[2], 3);
}

// Before R2007 a value string is in the drawing's code page, whatever the record opener assumes.
TEST(TableDataValueReader, StringsDecodeWithTheDrawingsCodePage) {
  // The two byte pairs are expected to decode to two characters, which only happens if the reader
  // takes the code page from the opened record; the final NUL is dropped.
  const TableDataValue v = read_back(
      DwgVersion::AC1018,
      [](BitWriter& w) { w.bl(4).bl(5).rc(0x93).rc(0xFA).rc(0x96).rc(0x7B).rc(0); }, true, TextEncoding::ShiftJis);
  EXPECT_EQ(v.text_value, "\u65E5\u672C");
}

}  // namespace
}  // namespace quillmar
