/*
 * Tests the MLINESTYLE reader and the element conversion on records written for each version. The
 * tests check the header values and the linetype name each element gets from a small NameLookups.
 * Each record ends with a BD of 4321.25, so reading it back shows the reader stopped right after
 * the last element.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/mline_style_reader.hpp"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

// Index 1 is an empty name and index 2 is "Dashed". Only handles 0x14 and 0x16 have names, so 0x99
// and 0 fall back to "BYLAYER".
NameLookups linetypes() {
  NameLookups names;
  names.linetype_list = {"Continuous", "", "Dashed"};
  names.linetype_names = {{0x14, "Dashed"}, {0x16, "Continuous"}};
  return names;
}

TEST(MLineStyleReaderTest, ElementsNameTheirLinetypesByIndexOrHandle) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // AC1032 and later store a handle per element; older versions store a BS index.
    const bool by_handle = v >= DwgVersion::AC1032;
    BitWriter w = testing_support::object_writer(v, 0x18);
    w.text("STANDARD").text("two lines").bs(0x0412).cmc(Color::by_layer()).bd(std::numbers::pi / 2).bd(1.0);
    struct Element {
      double offset;
      std::uint16_t index;
      Handle handle;
      const char* name;
    };
    // Before R2018: 32767 is "ByLayer", an index in the list its name (an empty one stays
    // empty), any other "BYLAYER"; from R2018 an unknown handle is "BYLAYER".
    const std::vector<Element> elements = by_handle
        ? std::vector<Element>{{0.5, 0, 0x14, "Dashed"}, {-0.5, 0, 0x99, "BYLAYER"}, {0, 0, 0, "BYLAYER"}}
        : std::vector<Element>{{0.5, 32767, 0, "ByLayer"}, {-0.5, 2, 0, "Dashed"}, {0.25, 1, 0, ""},
                               {0.75, 3, 0, "BYLAYER"}, {1, 0xFFFF, 0, "BYLAYER"}};
    // One raw byte, matching the reader's RC count.
    w.rc(static_cast<std::uint8_t>(elements.size()));
    for (const Element& e : elements) {
      w.bd(e.offset).cmc(Color::index(3));
      if (by_handle) {
        w.handle(5, e.handle);
      } else {
        w.bs(e.index);
      }
    }
    w.bd(4321.25);
    RecordStreams s = testing_support::open_object_record(w.finish_record(73), v);
    const MLineStyleRecord r = read_mline_style(s, v);
    EXPECT_EQ(s.main.read_bit_double(), 4321.25);
    EXPECT_EQ(r.style.name, "STANDARD");
    EXPECT_EQ(r.style.description, "two lines");
    EXPECT_EQ(r.style.flags, 0x0412);
    EXPECT_EQ(r.style.fill_color, Color::by_layer());
    EXPECT_EQ(r.style.start_angle, std::numbers::pi / 2);
    EXPECT_EQ(r.style.end_angle, 1.0);
    // Offsets and colours must pass through the conversion untouched, whatever way the name was
    // found.
    const std::vector<MLineStyleElement> converted = convert_mline_style_elements(r.elements, v, linetypes());
    ASSERT_EQ(converted.size(), elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
      EXPECT_EQ(converted[i].linetype, elements[i].name) << i;
      EXPECT_EQ(converted[i].offset, elements[i].offset);
      EXPECT_EQ(converted[i].color, Color::index(3));
    }
    // Without any linetypes every R2018 element is "BYLAYER".
    if (by_handle) {
      // With empty lookups even the known handle 0x14 has no name.
      EXPECT_EQ(convert_mline_style_elements(r.elements, v, {})[0].linetype, "BYLAYER");
    }
  }
}

// A count of 0 must leave the main stream right after the count byte, so the next BD is the
// trailing 4321.25.
TEST(MLineStyleReaderTest, NoElementsReadsNothingAfterTheCount) {
  BitWriter w = testing_support::object_writer(DwgVersion::AC1015, 0x18);
  w.text("EMPTY").text("").bs(0).cmc(Color::index(1)).bd(0.5).bd(0.5).rc(0).bd(4321.25);
  RecordStreams s = testing_support::open_object_record(w.finish_record(73), DwgVersion::AC1015);
  EXPECT_TRUE(read_mline_style(s, DwgVersion::AC1015).elements.empty());
  EXPECT_EQ(s.main.read_bit_double(), 4321.25);
}

}  // namespace
}  // namespace quillmar
