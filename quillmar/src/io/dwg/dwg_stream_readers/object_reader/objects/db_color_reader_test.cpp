/*
 * Tests read_db_color on records built with the test BitWriter: index-only colours before R2004,
 * and RGB values with optional names from R2004. After each colour a sentinel BD is written; it
 * must read back unchanged, which shows the reader consumed exactly its own fields.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/db_color_reader.hpp"

#include <gtest/gtest.h>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

TEST(DbColorReaderTest, IndexBeforeR2004) {
  struct Case {
    std::int16_t index;
    Color color;
  };
  // -32768 has no 16-bit negation: its colour is Index 255 like every index below -255.
  const Case cases[] = {{0, Color::by_block()},   {256, Color::by_layer()}, {257, Color::none()},
                        {1, Color::index(1)},     {255, Color::index(255)}, {-3, Color::index(3)},
                        {-300, Color::index(255)}, {-32768, Color::index(255)}, {300, Color::index(7)},
                        {32767, Color::index(7)}};
  // Each pre-R2004 version must map every index the same way; 300 and 32767 lie outside the listed
  // special and index values and are expected to give Index 7.
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1014, DwgVersion::AC1015}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " " << c.index);
      testing_support::BitWriter w = testing_support::object_writer(v, 0x90);
      // The index is written as a raw unsigned BS, so the negative cases travel as their
      // two's-complement bits.
      w.bs(static_cast<std::uint16_t>(c.index)).bd(4321.25);
      RecordStreams s = testing_support::open_object_record(w.finish_record(500), v);
      const DbColor color = read_db_color(s);
      EXPECT_EQ(color.color, c.color);
      EXPECT_EQ(color.color_name, "");
      EXPECT_EQ(color.book_name, "");
      EXPECT_EQ(s.main.read_bit_double(), 4321.25);
    }
  }
}

TEST(DbColorReaderTest, RgbValueAndNamesFromR2004) {
  struct Case {
    std::uint8_t flags;
    const char* color_name;
    const char* book_name;
  };
  // Flags 0 to 3 cover no name, colour name only, book name only and both, matching the bits 1 and
  // 2 the reader tests.
  const Case cases[] = {{0, "", ""}, {1, "Sand", ""}, {2, "", "RAL CLASSIC"}, {3, "Sand", "RAL CLASSIC"}};
  for (const DwgVersion v : {DwgVersion::AC1018, DwgVersion::AC1021, DwgVersion::AC1032}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " flags " << int(c.flags));
      testing_support::BitWriter w = testing_support::object_writer(v, 0x90);
      // Index 7 is written but must not decide the colour; the expected colour comes only from the
      // BL's low three bytes.
      w.bs(7).bl(std::int32_t(0xC2FF8000)).rc(c.flags);
      if (c.flags & 1) w.text(c.color_name);
      if (c.flags & 2) w.text(c.book_name);
      w.bd(4321.25);
      RecordStreams s = testing_support::open_object_record(w.finish_record(500), v);
      const DbColor color = read_db_color(s);
      EXPECT_EQ(color.color, Color::rgb(0xFF, 0x80, 0x00));
      EXPECT_EQ(color.color_name, c.color_name);
      EXPECT_EQ(color.book_name, c.book_name);
      EXPECT_EQ(s.main.read_bit_double(), 4321.25);
    }
  }
}

}  // namespace
}  // namespace quillmar
