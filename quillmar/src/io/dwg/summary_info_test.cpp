// The "AcDb:SummaryInfo" section in both string forms, short and damaged sections.

#include "io/dwg/summary_info.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "byte_builder.hpp"

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::ByteBuilder;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Writes strings in the section's form: 8-bit texts as their bytes, UTF-16 texts as one code
// unit per character (the tests use ASCII and explicit units).
struct SectionWriter {
  bool utf16;
  ByteBuilder b;

  SectionWriter& text(std::string_view s) {
    b.u16(static_cast<std::uint16_t>(s.size()));
    for (char c : s) utf16 ? (void)b.u16(static_cast<std::uint8_t>(c)) : (void)b.u8(static_cast<std::uint8_t>(c));
    return *this;
  }
  SectionWriter& units(std::initializer_list<std::uint16_t> units) {
    b.u16(static_cast<std::uint16_t>(units.size()));
    for (std::uint16_t u : units) b.u16(u);
    return *this;
  }
  SectionWriter& texts(int n, std::string_view s = "") {
    for (int i = 0; i < n; ++i) text(s);
    return *this;
  }
  SectionWriter& time_stamps() {
    b.zeros(24);
    return *this;
  }
  Bytes take() { return b.take(); }
};

TEST(SummaryInfo, TheEightTextsInFileOrderAndTheProperties) {
  for (const bool utf16 : {false, true}) {
    SCOPED_TRACE(utf16 ? "UTF-16" : "8-bit");
    SectionWriter w{utf16, {}};
    w.text("Title").text("Subject").text("Author").text("Keywords").text("Comments").text("lsb").text("7").text(
        "http://x/");
    w.time_stamps();
    w.b.u16(2);
    w.text("Client").text("ACME").text("Sheet").text("");
    w.b.u32(0xDEADBEEF);  // whatever follows is not read
    const SummaryInfo info = read_summary_info(w.take(), utf16);
    EXPECT_EQ(info.title, "Title");
    EXPECT_EQ(info.subject, "Subject");
    EXPECT_EQ(info.author, "Author");
    EXPECT_EQ(info.keywords, "Keywords");
    EXPECT_EQ(info.comments, "Comments");
    EXPECT_EQ(info.last_saved_by, "lsb");
    EXPECT_EQ(info.revision_number, "7");
    EXPECT_EQ(info.hyperlink_base, "http://x/");
    EXPECT_EQ(info.custom_properties, (Pairs{{"Client", "ACME"}, {"Sheet", ""}}));
  }
}

TEST(SummaryInfo, ShortAndDamagedSections) {
  struct Case {
    const char* what;
    bool utf16;
    Bytes bytes;
    std::string title;
    std::size_t properties;
  };
  auto eight = [](bool utf16) {
    SectionWriter w{utf16, {}};
    w.texts(8);
    return w;
  };
  // The eight empty texts, a 16-bit word and what `tail` writes.
  auto with_tail = [&](bool utf16, auto tail, std::uint16_t word) {
    SectionWriter w = eight(utf16);
    w.b.u16(word);
    tail(w);
    return w.take();
  };
  auto props = [&](bool utf16, std::uint16_t count, int pairs, std::size_t trailing = 0) {
    SectionWriter w = eight(utf16);
    w.time_stamps();
    w.b.u16(count);
    for (int i = 0; i < pairs; ++i) w.text("n" + std::to_string(i)).text("v");
    w.b.zeros(trailing);
    return w.take();
  };
  const Case cases[] = {
      {"an empty section", false, {}, "", 0},
      {"an empty R2007 section", true, {}, "", 0},
      {"one byte", false, {5}, "", 0},
      // A length beyond the section takes the bytes left and never allocates from the length.
      {"a cut-off 8-bit title", false, ByteBuilder().u16(0xFFFF).text("Cut").take(), "Cut", 0},
      {"a cut-off UTF-16 title", true, ByteBuilder().u16(0xFFFF).u16('C').u16('u').u8('t').take(), "Cu", 0},
      {"eight texts and nothing more", false, eight(false).take(), "", 0},
      // Fewer than 24 bytes after the texts hold no property list, even where they would read
      // as a count and pairs.
      {"10 bytes after the texts", false, with_tail(false, [](SectionWriter& w) { w.text("x").text("y").b.u16(0); }, 3),
       "", 0},
      {"23 bytes after the texts", true, with_tail(true, [](SectionWriter& w) { w.text("x").text("y").b.zeros(13); }, 1),
       "", 0},
      {"time stamps without a count", false, with_tail(false, [](SectionWriter& w) { w.b.zeros(22).u8(9); }, 0), "", 0},
      {"a count of 300 reads at most 256 pairs", false, props(false, 300, 300), "", 256},
      {"a count of 300 in R2007", true, props(true, 300, 300), "", 256},
      {"a count beyond the pairs held", false, props(false, 5, 2), "", 2},
      {"a pair of two empty strings ends the list", false, props(false, 5, 2, 40), "", 2},
      {"a count of 0", false, props(false, 0, 3), "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SummaryInfo info = read_summary_info(c.bytes, c.utf16);
    EXPECT_EQ(info.title, c.title);
    EXPECT_EQ(info.hyperlink_base, "");
    EXPECT_EQ(info.custom_properties.size(), c.properties);
  }
}

TEST(SummaryInfo, StringsOfBothForms) {
  struct Case {
    const char* what;
    bool utf16;
    Bytes bytes;
    std::string text;
    std::uint64_t consumed;
  };
  const Case cases[] = {
      {"R2000 bytes 41 42 00 00", false, {4, 0, 0x41, 0x42, 0, 0}, "AB", 6},
      {"R2007 units 0041 0042 0000", true, {3, 0, 0x41, 0, 0x42, 0, 0, 0}, "AB", 8},
      // 8-bit texts are UTF-8, whatever the drawing's code page.
      {"a lone E9", false, {1, 0, 0xE9}, "\xEF\xBF\xBD", 3},
      {"UTF-8 e-acute", false, {2, 0, 0xC3, 0xA9}, "\xC3\xA9", 4},
      {"a UTF-16 pair", true, {2, 0, 0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80", 6},
      {"an unpaired surrogate", true, {1, 0, 0x00, 0xD8}, "\xEF\xBF\xBD", 4},
      // Only trailing NULs go; an inner one stays.
      {"an inner NUL", false, {3, 0, 0x41, 0, 0x42}, std::string("A\0B", 3), 5},
      {"a length of 0", true, {0, 0, 0x41, 0}, "", 2},
      {"one byte", false, {7}, "", 1},
      // An odd last byte of a UTF-16 text is consumed but not decoded.
      {"an odd UTF-16 tail", true, {9, 0, 0x41, 0, 0x42}, "A", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteCursor cursor(c.bytes);
    EXPECT_EQ(read_summary_info_string(cursor, c.utf16), c.text);
    EXPECT_EQ(cursor.position(), c.consumed);
  }
}

}  // namespace
}  // namespace quillmar
