/*
 * Writes VISUALSTYLE records with BitWriter in each version's layout and reads them back through
 * read_visual_style. Every property value is derived from its number, so any slip in order shows
 * as a mismatch. A trailing BD 4321.25 follows each style, and reading it back proves the reader
 * consumed exactly the style's bits.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/visual_style_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

// The value of property number n (from 1) written for its code: distinct for every number.
void write_value(BitWriter& w, char code, int n) {
  switch (code) {
    case 'S': w.bs(static_cast<std::uint16_t>(100 + n)); break;
    // 0x10001 times n puts n in both 16-bit halves. Property 4 gives 0x40004, and a short setting
    // taken from property 1 keeps only the low half, 1.
    case 'L': w.bl(0x10000 * n + n); break;
    case 'R': w.rc(static_cast<std::uint8_t>(n)); break;
    case 'D': w.bd(n + 0.5); break;
    // Odd numbers give true and even numbers false.
    case 'B': w.b(n % 2 == 1); break;
    case 'C': w.cmc(Color::index(static_cast<std::uint8_t>(n))); break;
    // Every text property gets the same string, so only the position and kind are checked for 'T'.
    case 'T': w.text("strokes_ogs.tif"); break;
  }
}

void expect_value(const VisualStyleValue& value, char code, int n) {
  SCOPED_TRACE(n);
  switch (code) {
    case 'S': EXPECT_EQ(value, VisualStyleValue(std::int16_t(100 + n))); break;
    case 'L': EXPECT_EQ(value, VisualStyleValue(std::int32_t(0x10000 * n + n))); break;
    case 'R': EXPECT_EQ(value, VisualStyleValue(std::int32_t(n))); break;  // an RC is an Int
    case 'D': EXPECT_EQ(value, VisualStyleValue(n + 0.5)); break;
    case 'B': EXPECT_EQ(value, VisualStyleValue(n % 2 == 1)); break;
    case 'C': EXPECT_EQ(value, VisualStyleValue(Color::index(static_cast<std::uint8_t>(n)))); break;
    case 'T': EXPECT_EQ(value, VisualStyleValue(std::string("strokes_ogs.tif"))); break;
  }
}

// Property layouts, one letter per property (S BS, L BL, R RC, D BD, B B, C CMC, T TV).
constexpr std::string_view kBefore2010 = "DDCCCLDLCDSSLCSRSBSSLLLD";
constexpr std::string_view kR2010 = "LLLLDDCLLCCLLDLCDLLLCLLLBLDL";
// kR2010 followed by the reader's kFrom2013 run, 58 letters.
constexpr std::string_view kR2013 = "LLLLDDCLLCCLLDLCDLLLCLLLBLDLBBBBBBBBBLDDLCLLCBLLLBLCDLTBDD";

TEST(VisualStyleReaderTest, BareValuesBeforeR2010) {
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1015, DwgVersion::AC1018, DwgVersion::AC1021}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = testing_support::object_writer(v, 0x287);
    // Type 4, then three short settings as BL: 0x10007 keeps its low half 7, then 2 and -1.
    w.text("2dWireframe").bl(4).bl(0x10007).bl(2).bl(-1);
    for (int n = 1; n <= 3; ++n) write_value(w, kBefore2010[n - 1], n);
    // The three long settings sit between properties 3 and 4.
    w.bl(11).bl(12).bl(13);
    for (int n = 4; n <= 24; ++n) write_value(w, kBefore2010[n - 1], n);
    // The style's flag, then the sentinel BD that must be next in the stream.
    w.b(true).bd(4321.25);
    RecordStreams s = testing_support::open_object_record(w.finish_record(500), v);
    const VisualStyle style = read_visual_style(s, testing_support::kind_of(v), v);
    EXPECT_EQ(s.main.read_bit_double(), 4321.25);
    EXPECT_EQ(style.description, "2dWireframe");
    EXPECT_EQ(style.type, 4);
    EXPECT_EQ(style.short_settings, (std::array<std::int16_t, 3>{7, 2, -1}));
    EXPECT_EQ(style.long_settings, (std::array<std::int32_t, 3>{11, 12, 13}));
    EXPECT_EQ(style.internal_flags, 2);
    EXPECT_TRUE(style.flag);
    // 3 plus 21 properties, each expected with flags 1.
    ASSERT_EQ(style.properties.size(), 24u);
    for (int n = 1; n <= 24; ++n) {
      expect_value(style.properties[n - 1].value, kBefore2010[n - 1], n);
      EXPECT_EQ(style.properties[n - 1].flags, 1);
    }
  }
}

TEST(VisualStyleReaderTest, FlaggedValuesFromR2010) {
  for (const DwgVersion v : {DwgVersion::AC1024, DwgVersion::AC1027, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    // Only AC1024 stops at 28 properties; the later versions read all 58.
    const std::string_view layout = v == DwgVersion::AC1024 ? kR2010 : kR2013;
    BitWriter w = testing_support::object_writer(v, 0x287);
    // Type BL 0x30002, expected back as 2, internal flags BS 3 and the flag bit.
    w.text("Realistic").bl(0x30002).bs(3).b(true);
    for (int n = 1; n <= static_cast<int>(layout.size()); ++n) {
      write_value(w, layout[n - 1], n);
      // Flags cycle 1, 2, 0, so a flag read out of place would not match.
      w.bs(static_cast<std::uint16_t>(n % 3));
    }
    w.bd(4321.25);
    RecordStreams s = testing_support::open_object_record(w.finish_record(500), v);
    // AC24 is passed for every version here, so the flagged layout is always chosen and the
    // version alone decides between 28 and 58 properties.
    const VisualStyle style = read_visual_style(s, StreamReaderKind::AC24, v);
    EXPECT_EQ(s.main.read_bit_double(), 4321.25);
    EXPECT_EQ(style.description, "Realistic");
    EXPECT_EQ(style.type, 2);  // the BL kept in 16 bits
    EXPECT_EQ(style.internal_flags, 3);
    EXPECT_TRUE(style.flag);
    ASSERT_EQ(style.properties.size(), layout.size());
    for (int n = 1; n <= static_cast<int>(layout.size()); ++n) {
      expect_value(style.properties[n - 1].value, layout[n - 1], n);
      EXPECT_EQ(style.properties[n - 1].flags, n % 3);
    }
    // The settings are the low 16 bits of properties 1 to 3 and the values of 4, 8 and 9.
    EXPECT_EQ(style.short_settings, (std::array<std::int16_t, 3>{1, 2, 3}));
    EXPECT_EQ(style.long_settings, (std::array<std::int32_t, 3>{0x40004, 0x80008, 0x90009}));
  }
}

}  // namespace
}  // namespace quillmar
