/*
 * Checks the code-page functions against fixed input and output cases: each entry kind of the
 * number-to-name mapping, including the fallbacks at 0, -1 and 45; case-insensitive name lookup
 * with its windows-1252 default; class-name canonicalization in its prefix-then-alias order; and a
 * name for every encoding value.
 */
#include "io/dxf/code_page.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace quillmar {
namespace {

// One row ties a header number to the name dwg_code_page_name must give and to the encoding
// reached through that name.
struct CodePageCase {
  std::int32_t number;
  std::string_view name;
  TextEncoding encoding;
};

TEST(CodePageTest, DwgCodePageNumbersGiveTheirNameAndEncoding) {
  const CodePageCase cases[] = {
      {0, "ANSI_1252", TextEncoding::Windows1252},
      {-1, "ANSI_1252", TextEncoding::Windows1252},
      {45, "ANSI_1252", TextEncoding::Windows1252},
      {1, "ASCII", TextEncoding::Windows1252},
      {2, "ISO8859-1", TextEncoding::Windows1252},
      {3, "ISO8859-2", TextEncoding::Iso8859_2},
      {9, "ISO8859-8", TextEncoding::Iso8859_8},
      {10, "ISO8859-9", TextEncoding::Windows1254},
      // The DOS pages, Mac Roman, Johab and UTF-8 decode with their own tables.
      {11, "DOS437", TextEncoding::Ibm437},
      {12, "DOS850", TextEncoding::Ibm850},
      {13, "DOS852", TextEncoding::Ibm852},
      {14, "DOS855", TextEncoding::Ibm855},
      {15, "DOS857", TextEncoding::Ibm857},
      {16, "DOS860", TextEncoding::Ibm860},
      {17, "DOS861", TextEncoding::Ibm861},
      {18, "DOS863", TextEncoding::Ibm863},
      {19, "DOS864", TextEncoding::Ibm864},
      {20, "DOS865", TextEncoding::Ibm865},
      {21, "DOS869", TextEncoding::Ibm869},
      {22, "ANSI_932", TextEncoding::ShiftJis},
      {23, "MAC-ROMAN", TextEncoding::Macintosh},
      {24, "BIG5", TextEncoding::Big5},
      {25, "KOREAN", TextEncoding::EucKr},
      {26, "JOHAB", TextEncoding::Johab},
      {27, "DOS866", TextEncoding::Ibm866},
      {28, "ANSI_1250", TextEncoding::Windows1250},
      {30, "ANSI_1252", TextEncoding::Windows1252},
      {31, "GB2312", TextEncoding::Gbk},
      {37, "ANSI_874", TextEncoding::Windows874},
      {42, "JOHAB", TextEncoding::Johab},
      {43, "UTF-8", TextEncoding::Utf8},
      {44, "ANSI_1258", TextEncoding::Windows1258},
  };
  // SCOPED_TRACE tags each failure in this iteration with the number, since all rows share the
  // same two assertions.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(dwg_code_page_name(c.number), c.name);
    // Checks the second step separately: 31 must name "GB2312" and that name must map to Gbk, and
    // 42 repeats the "JOHAB" of 26.
    EXPECT_EQ(encoding_for_dwg_code_page(c.number), c.encoding);
  }
}

TEST(CodePageTest, NamesAreComparedWithoutCase) {
  // Mixed-case names and the numeric aliases ansi_950, ansi_936 and ansi_949 must reach their
  // double-byte encodings.
  EXPECT_EQ(encoding_for_code_page_name("Ansi_1251"), TextEncoding::Windows1251);
  EXPECT_EQ(encoding_for_code_page_name("ansi_950"), TextEncoding::Big5);
  EXPECT_EQ(encoding_for_code_page_name("ANSI_936"), TextEncoding::Gbk);
  EXPECT_EQ(encoding_for_code_page_name("ansi_949"), TextEncoding::EucKr);
  EXPECT_EQ(encoding_for_code_page_name("KOI8-U"), TextEncoding::Koi8U);
  EXPECT_EQ(encoding_for_code_page_name("utf8"), TextEncoding::Utf8);
  // The last three must fall back: an unlisted name, an empty name, and a name that starts like an
  // entry but is not equal to it.
  EXPECT_EQ(encoding_for_code_page_name("unicode"), TextEncoding::Windows1252);
  EXPECT_EQ(encoding_for_code_page_name(""), TextEncoding::Windows1252);
  EXPECT_EQ(encoding_for_code_page_name("ANSI_12520"), TextEncoding::Windows1252);
}

TEST(CodePageTest, CanonicalClassDxfNames) {
  // Each pair is an input and its expected output.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"AcDbDimAssoc", "DIMASSOC"},
      {"DimAssoc", "DIMASSOC"},
      {"ACDBASSOC", "ASSOC"},
      {"AcDbAssocNetwork", "ASSOCNETWORK"},
      {"ACDBASSOCACTION", "ASSOCACTION"},
      {"ASSOCALIGNEDDIMACTIONBODY", "ASSOCALIGNEDDIMACTIONBODY"},
      {"AssocAlignedIMActionBody", "ASSOCALIGNEDDIMACTIONBODY"},
      // The alias is looked up after the prefix change.
      {"ACDBASSOCALIGNEDIMACTIONBODY", "ASSOCALIGNEDDIMACTIONBODY"},
      {"AcDbPersSubentManager", "PERSUBENTMGR"},
      // Aliases match whole names only, and the prefix only whole and at the start.
      {"ACDBPERSSUBENTMANAGER2", "ACDBPERSSUBENTMANAGER2"},
      {"ACDBASSO", "ACDBASSO"},
      {"xACDBASSOCACTION", "XACDBASSOCACTION"},
      {"", ""},
      // Only ASCII letters change case; other bytes stay as they are.
      {"acdbassoc\xC3\xA9l\xE9ment", "ASSOC\xC3\xA9L\xE9MENT"},
      {"dimassoc\xFF", "DIMASSOC\xFF"},
  };
  // The input is streamed into the failure message so a failing row can be found.
  for (const auto& [name, canonical] : cases) EXPECT_EQ(canonical_class_dxf_name(name), canonical) << name;
}

TEST(CodePageTest, EveryEncodingHasAName) {
  EXPECT_EQ(encoding_name(TextEncoding::Windows1252), "windows-1252");
  EXPECT_EQ(encoding_name(TextEncoding::ShiftJis), "Shift_JIS");
  EXPECT_EQ(encoding_name(TextEncoding::Johab), "Johab");
  // Walks every value below kTextEncodingCount: a name list shorter than the enum would leave
  // empty views at its end, which this loop catches.
  for (std::size_t i = 0; i < kTextEncodingCount; ++i) {
    EXPECT_FALSE(encoding_name(static_cast<TextEncoding>(i)).empty()) << i;
  }
}

}  // namespace
}  // namespace quillmar
