/*
 * Tests the property-set reader through its public functions. Streams built with
 * testing_support::property_set_stream check code-page decoding and whole-stream rejection. Byte
 * strings put together with le32 and cat check scalars, vectors and dictionaries, including
 * announced lengths that run far past the data.
 */
#include "compound_file/property_set.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compound_file_builder.hpp"

namespace quillmar {
namespace {

using testing_support::Bytes;
using testing_support::property_i2;
using testing_support::property_lpstr;
using testing_support::property_set_stream;
using testing_support::property_value;
using testing_support::PropertySpec;
using V = PropertyValue;

// Least significant byte first, matching the reader's little-endian loads.
Bytes le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Returns the first property with the id. std::get throws if it is not an Lpstr, and a missing id
// throws as well.
const V::Lpstr& lpstr(const PropertySection& section, std::uint32_t id) {
  for (const Property& p : section.properties) {
    if (p.id == id) return std::get<V::Lpstr>(p.value.value);
  }
  throw std::runtime_error("no such property");
}

TEST(PropertySet, SectionCodePageDecodesEightBitTexts) {
  struct Case {
    std::string label;
    std::vector<PropertySpec> code_page;  // property 1, when any
    Bytes text;
    std::string expected;
    std::uint16_t page;
  };
  // Each case may give property 1, then adds the text as property 2 and a one-element vector of it
  // as property 3. In "I4 too large", 0x10000 is one past the largest accepted value, so 1252
  // applies and C3 and A9 each decode as a character of their own.
  const Case cases[] = {
      {"1251", {{1, property_i2(1251)}}, {0xCF, 0xF0, 0xE8, 0x00}, "\xD0\x9F\xD1\x80\xD0\xB8", 1251},
      // 65001 does not fit a signed 16-bit value: it is stored as -535 and read back unsigned.
      {"65001 as I2", {{1, property_i2(-535)}}, {0xC3, 0xA9, 0x00}, "\xC3\xA9", 65001},
      {"65001 as UI4", {{1, property_value(19, le32(65001))}}, {0xC3, 0xA9}, "\xC3\xA9", 65001},
      {"I4 too large", {{1, property_value(3, le32(0x10000))}}, {0xC3, 0xA9}, "\xC3\x83\xC2\xA9", 1252},
      {"none", {}, {0xC0}, "\xC3\x80", 1252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<PropertySpec> properties = c.code_page;
    properties.push_back({2, property_lpstr(c.text)});
    // 0x101E is the vector bit 0x1000 with element type 30. The body is count 1, then a length
    // equal to the text's size and the text.
    properties.push_back({3, property_value(0x101E, cat({le32(1), le32(static_cast<std::uint32_t>(c.text.size())), c.text}))});
    const auto stream = parse_property_set_stream(property_set_stream({properties}));
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->sections.size(), 1u);
    const V::Lpstr& text = lpstr(stream->sections[0], 2);
    EXPECT_EQ(text.text, c.expected);
    EXPECT_EQ(text.initial_text, c.expected);
    EXPECT_EQ(text.code_page, c.page);
    EXPECT_EQ(text.initial_code_page, c.page);
    // The stored bytes keep any trailing NUL even though the text drops it.
    EXPECT_EQ(join_indexed_chunks(text.bytes), c.text);
    // Vector elements are decoded the same way.
    const auto& vector = std::get<V::Vector>(stream->sections[0].properties.back().value.value);
    ASSERT_EQ(vector.values.size(), 1u);
    EXPECT_EQ(std::get<V::Lpstr>(vector.values[0].value).text, c.expected);
  }
}

TEST(PropertySet, StreamFrame) {
  // Two sections: the first stores properties 5 and 2 in that order, the second is empty.
  const Bytes good = property_set_stream({{{5, property_i2(7)}, {2, property_i2(8)}}, {}});
  const auto stream = parse_property_set_stream(good);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->version, 0);
  EXPECT_EQ(stream->system_identifier, 0x00020006u);
  ASSERT_EQ(stream->sections.size(), 2u);
  EXPECT_EQ(stream->sections[0].fmtid[0], 0xE0);
  EXPECT_EQ(stream->sections[1].fmtid[0], 0xE1);
  // Stored as 5, 2: sorted by id.
  ASSERT_EQ(stream->sections[0].properties.size(), 2u);
  EXPECT_EQ(stream->sections[0].properties[0].id, 2u);
  EXPECT_EQ(std::get<V::I2>(stream->sections[0].properties[0].value.value).value, 8);
  EXPECT_EQ(stream->sections[0].properties[1].id, 5u);

  struct Broken {
    std::string label;
    Bytes bytes;
  };
  Bytes sets_65 = good;
  sets_65[24] = 65;
  Bytes count_over = good;
  // The first set entry's offset field sits at 28 + 16 = 44; its low two bytes locate the section.
  const std::size_t section = good[44] | good[45] << 8;
  // The count field follows the section's 4-byte size. 0x0F4241 is 1,000,001, one over
  // kMaxPropertyCount.
  count_over[section + 4] = 0x41;  // 1,000,001
  count_over[section + 5] = 0x42;
  count_over[section + 6] = 0x0F;
  Bytes section_outside = good;
  // Only the offset's low byte changes, to three short of the stream's size, so the section's
  // 4-byte size field cannot fit.
  section_outside[44] = static_cast<std::uint8_t>(good.size() - 3);
  Bytes value_past_section = good;
  // Offset 12 in the section is the first entry's offset field, after the size, the count and the
  // entry's id.
  value_past_section[section + 12] = 0xF0;  // the first value's offset past the section
  const Broken broken[] = {
      {"27 bytes", Bytes(good.begin(), good.begin() + 27)},
      {"no byte order mark", cat({{0xFF, 0xFE}, Bytes(good.begin() + 2, good.end())})},
      {"65 sets", sets_65},
      {"1,000,001 properties", count_over},
      {"section past the stream", section_outside},
      {"value past its section", value_past_section},
  };
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.label);
    // Every broken frame must give no stream at all, not a partial one.
    EXPECT_FALSE(parse_property_set_stream(b.bytes));
  }
}

TEST(PropertySet, Scalars) {
  struct Case {
    std::uint32_t type;
    Bytes data;
    V expected;
    std::uint64_t consumed;
  };
  const auto chunks = [](Bytes b) { return split_into_indexed_chunks(b); };
  // Each case lists the type, the bytes after the type, the value and the consumed size.
  const Case cases[] = {
      {0, {1, 2}, V{V::Empty{}}, 0},
      {1, {}, V{V::Null{}}, 0},
      {2, {0xFE, 0xFF}, V{V::I2{-2}}, 2},
      {18, {0xFE, 0xFF}, V{V::UI2{0xFFFE}}, 2},
      {11, {0xFF, 0xFF}, V{V::Bool{true}}, 2},
      {11, {0, 0}, V{V::Bool{false}}, 2},
      {10, {1, 0, 0, 0x80}, V{V::I4{static_cast<std::int32_t>(0x80000001)}}, 4},
      {19, {1, 0, 0, 0x80}, V{V::UI4{0x80000001u}}, 4},
      {4, {0, 0, 0x80, 0x3F}, V{V::R4{1.0f}}, 4},
      {7, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, V{V::R8{1.0}}, 8},
      {64, {1, 0, 0, 0, 0, 0, 0, 0}, V{V::FileTime{1}}, 8},
      // Too short for the type: kept as it is.
      {3, {1, 2}, V{V::Opaque{3, chunks({1, 2})}}, 2},
      {72, Bytes(15, 7), V{V::Opaque{72, chunks(Bytes(15, 7))}}, 15},
      {30, {1, 2, 3}, V{V::Opaque{30, chunks({1, 2, 3})}}, 3},
      {0x99, {9}, V{V::Opaque{0x99, chunks({9})}}, 1},
      // Only one trailing NUL is dropped; the size counts what the value announces.
      {30, cat({le32(5), {'a', 'b', 'c', 0, 0}}),
       V{V::Lpstr{std::string("abc\0", 4), std::string("abc\0", 4), chunks({'a', 'b', 'c', 0, 0}), 1252, 1252}}, 9},
      {30, cat({le32(0xFFFFFFF0u), {'a'}}), V{V::Lpstr{"a", "a", chunks({'a'}), 1252, 1252}}, 0xFFFFFFF4ull},
      {31, cat({le32(3), {'h', 0, 'i', 0, 0, 0}}), V{V::Lpwstr{"hi"}}, 10},
      {31, cat({le32(0xFFFFFFFFu), {'h', 0}}), V{V::Lpwstr{"h"}}, 0x200000002ull},
      {65, cat({le32(9), {1, 2}}), V{V::Blob{chunks({1, 2})}}, 13},
      {65, {1}, V{V::Blob{}}, 4},
      {71, cat({le32(6), le32(static_cast<std::uint32_t>(-3)), {7, 8}}), V{V::ClipboardData{chunks({7, 8}), -3}}, 10},
      {71, cat({le32(2), {1, 2}}), V{V::ClipboardData{{}, 0}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto [value, consumed] = parse_property_scalar(c.type, c.data);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(consumed, c.consumed);
  }
  EXPECT_EQ(parse_typed_property_value(Bytes{1, 2}), (V{V::Opaque{0, {}}}));
}

TEST(PropertySet, Vectors) {
  // I2 elements each start on a 4-byte boundary.
  const Bytes i2 = cat({le32(0x1002), le32(3), {1, 0, 0, 0, 2, 0, 0, 0, 3, 0}});
  const V i2_value = parse_typed_property_value(i2);
  const auto& values = std::get<V::Vector>(i2_value.value);
  EXPECT_EQ(values.element_type, 2);
  EXPECT_EQ(values.values, (std::vector<V>{V{V::I2{1}}, V{V::I2{2}}, V{V::I2{3}}}));

  // A count far beyond the data gives no more elements than bytes after the header.
  const Bytes huge = cat({le32(0x1003), le32(0xFFFFFFFFu), {1, 0, 0, 0, 9, 9}});
  const V huge_value = parse_typed_property_value(huge);
  const auto& cut = std::get<V::Vector>(huge_value.value);
  ASSERT_EQ(cut.values.size(), 6u);
  EXPECT_EQ(cut.values[0], V{V::I4{1}});
  EXPECT_EQ(cut.values[1], (V{V::Opaque{3, split_into_indexed_chunks(Bytes{9, 9})}}));
  EXPECT_EQ(cut.values[5], (V{V::Opaque{3, {}}}));

  // A string element announcing 4 GB moves the next element past the data, not round to 0.
  const Bytes strings = cat({le32(0x101E), le32(2), le32(0xFFFFFFFCu), {'x', 0, 0, 0}});
  const V strings_value = parse_typed_property_value(strings);
  const auto& texts = std::get<V::Vector>(strings_value.value);
  ASSERT_EQ(texts.values.size(), 2u);
  EXPECT_EQ(std::get<V::Opaque>(texts.values[1].value).bytes.size(), 0u);

  // Five bytes cannot hold the type and the count, so the vector is empty.
  EXPECT_TRUE(std::get<V::Vector>(parse_typed_property_value(cat({le32(0x1002), {1}})).value).values.empty());
}

TEST(PropertySet, Dictionary) {
  // "Title\0" ends at 18, so the next entry starts at 20. The name of id 5 ends at 31, so the
  // padding byte moves the next entry to 32. There, length 100 overruns the 41 bytes and reading
  // stops after two entries.
  const Bytes bytes = cat({le32(3), le32(2), le32(6), {'T', 'i', 't', 'l', 'e', 0, 0, 0}, le32(5), le32(3),
                           {0xC3, 0xA9, 0}, {0}, le32(7), le32(100), {'x'}});
  const V parsed = parse_property_dictionary(bytes);
  const auto& dictionary = std::get<V::Dictionary>(parsed.value);
  using Entry = std::pair<std::uint32_t, std::string>;
  EXPECT_EQ(dictionary.entries, (std::vector<Entry>{{2, "Title"}, {5, "\xC3\xA9"}}));
  EXPECT_TRUE(std::get<V::Dictionary>(parse_property_dictionary(le32(0)).value).entries.empty());
  EXPECT_TRUE(std::get<V::Dictionary>(parse_property_dictionary(Bytes{1}).value).entries.empty());

  // Property 0 of a section is its dictionary.
  const auto stream = parse_property_set_stream(
      property_set_stream({{{0, cat({le32(1), le32(2), le32(2), {'A', 0, 0, 0}})}, {2, property_i2(1)}}}));
  ASSERT_TRUE(stream);
  EXPECT_EQ(std::get<V::Dictionary>(stream->sections[0].properties[0].value.value).entries,
            (std::vector<Entry>{{2, "A"}}));
}

}  // namespace
}  // namespace quillmar
