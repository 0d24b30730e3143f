// The SAT reader: header lines, record splitting and numbering, field tokens, the pointer fields
// that old versions lack, and damaged texts.

#include "entities/acis/parser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quillmar {
namespace {

using Kind = AcisValue::Kind;

AcisDocument parsed(std::string_view text) {
  auto result = parse_sat(text);
  EXPECT_TRUE(result.has_value()) << text;
  return result ? *result : AcisDocument{};
}

std::vector<AcisValue> pointers(std::initializer_list<std::int32_t> values) {
  std::vector<AcisValue> out;
  for (const std::int32_t v : values) out.push_back(AcisValue::pointer(v));
  return out;
}

TEST(SatReader, HeaderLines) {
  const AcisDocument one_line = parsed("700 0 1 0");
  EXPECT_EQ(one_line.header.version, (AcisVersion{7, 0, 0}));
  EXPECT_EQ(one_line.header.body_count, 1u);
  EXPECT_FALSE(one_line.header.has_history);
  EXPECT_EQ(one_line.header.header_texts, (std::array<std::string, 3>{}));
  EXPECT_EQ(one_line.header.resabs, 1e-6);
  EXPECT_EQ(one_line.header.resnor, 1e-10);
  EXPECT_FALSE(one_line.header.unit_scale);
  EXPECT_TRUE(one_line.records.empty());

  // Counted header texts, tolerances, and the file's record count replaced by the records read.
  const AcisDocument full = parsed(
      "  \r\n21800 99 2 1 extra\r\n@7 unknown @3 ASM @24 Tue Jan 01 00:00:00 2019\r\n"
      "1e-06 9.9999999999999995e-11 25.4\r\nbody $-1 -1 $-1 $1 $-1 $-1 #\r\nEnd-of-ACIS-data\r\n");
  EXPECT_EQ(full.header.version, (AcisVersion{218, 0, 0}));
  EXPECT_EQ(full.header.record_count, 1u);
  EXPECT_EQ(full.header.body_count, 2u);
  EXPECT_TRUE(full.header.has_history);
  EXPECT_EQ(full.header.header_texts, (std::array<std::string, 3>{"unknown", "ASM", "Tue Jan 01 00:00:00 2019"}));
  EXPECT_EQ(full.header.resabs, 1e-6);
  EXPECT_EQ(full.header.resnor, 9.9999999999999995e-11);
  EXPECT_EQ(full.header.unit_scale, 25.4);

  // Plain counts; a third text without a count is the rest of the line.
  const AcisDocument plain = parsed("400 0 1 0\n9 Autodesk  2 AC  the rest  \n1.0\n");
  EXPECT_EQ(plain.header.header_texts, (std::array<std::string, 3>{"Autodesk ", "AC", "the rest"}));
  EXPECT_EQ(plain.header.resabs, 1.0);
  EXPECT_EQ(plain.header.resnor, 1e-6);
  EXPECT_FALSE(plain.header.unit_scale);
  // Version 106 files write no header lines 2 and 3: a '$' on line 2 means a record.
  const AcisDocument old = parsed("106 0 1 0\r\nbody $-1 $1 $-1 $-1 #\r\nEnd-of-ACIS-data\r\n");
  EXPECT_EQ(old.header.header_texts, (std::array<std::string, 3>{}));
  EXPECT_EQ(old.header.resnor, 1e-10);
  ASSERT_EQ(old.records.size(), 1u);
  EXPECT_EQ(old.records[0].type_name, "body");
}

TEST(SatReader, Failures) {
  EXPECT_EQ(parse_sat(" \r\n\t\n").error().kind, AcisError::Kind::Empty);
  EXPECT_EQ(parse_sat("").error().kind, AcisError::Kind::Empty);
  const auto header = parse_sat("abc 0 1 0\nx");
  ASSERT_FALSE(header);
  EXPECT_EQ(header.error().kind, AcisError::Kind::Header);
  EXPECT_EQ(header.error().message, "invalid version: abc");
  EXPECT_EQ(parse_sat("4294967296 0 1 0").error().message, "invalid version: 4294967296");
  const auto missing = parse_sat("700 0 1 0\n@3 abc @0  @0 ");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, AcisError::Kind::MissingToleranceLine);
  EXPECT_EQ(missing.error().message, "missing");
  // Unreadable numbers in line 1 take their defaults.
  const AcisDocument defaults = parsed("+700 x y z");
  EXPECT_EQ(defaults.header.version.number(), 700u);
  EXPECT_EQ(defaults.header.body_count, 0u);
  EXPECT_FALSE(defaults.header.has_history);
}

TEST(SatReader, RecordNumbersAndCounter) {
  const AcisDocument d = parsed(
      "700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\n"
      "-5 body $-1 -1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $2 $0 #\n"
      "-2147483648 shell $-1 -1 $-1 #\nface $-1 -1 #\n-99999999999 loop $-1 -1 #\n");
  ASSERT_EQ(d.records.size(), 5u);
  EXPECT_EQ(d.records[0].index, 5u);
  EXPECT_EQ(d.records[0].attribute, -1);
  EXPECT_EQ(d.records[0].history, -1);
  EXPECT_EQ(d.records[0].values, pointers({1, -1, -1}));
  EXPECT_EQ(d.records[0].source_text, "-5 body $-1 -1 $1 $-1 $-1");
  EXPECT_EQ(d.records[1].index, 6u);
  // The magnitude of the smallest 32-bit number is taken unsigned; the counter goes on past it.
  EXPECT_EQ(d.records[2].index, 2147483648u);
  EXPECT_EQ(d.records[3].index, 2147483649u);
  // A number past 32 bits, and a lone '-', take the counter.
  EXPECT_EQ(d.records[4].index, 2147483650u);
  EXPECT_EQ(d.records[4].type_name, "loop");
  const AcisDocument lone = parsed("700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\n- wire $-1 -1 #\nbody $-1 -1 #\n");
  ASSERT_EQ(lone.records.size(), 2u);
  EXPECT_EQ(lone.records[0].type_name, "wire");
  EXPECT_EQ(lone.records[1].index, 1u);

  // A record that is only its number is skipped, but its number still counts.
  const AcisDocument skipped = parsed("700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\n-3 #\nbody $-1 -1 #\n");
  ASSERT_EQ(skipped.records.size(), 1u);
  EXPECT_EQ(skipped.records[0].index, 4u);
  // Below version 7 a leading minus is part of the type name.
  const AcisDocument old = parsed("400 0 1 0\n0  0  0 \n1e-6 1e-10\n-3 body $-1 #\n");
  ASSERT_EQ(old.records.size(), 1u);
  EXPECT_EQ(old.records[0].type_name, "-3");
  EXPECT_EQ(old.records[0].index, 0u);
}

TEST(SatReader, RecordTextAcrossLinesAndHashes) {
  // A counted string holding '#' survives the split at '#'.
  const AcisDocument counted = parsed("700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\nattrib $-1 -1 @5 ab#cd T #\nbody $-1 -1 #\n");
  ASSERT_EQ(counted.records.size(), 2u);
  EXPECT_EQ(counted.records[0].values, (std::vector<AcisValue>{AcisValue::string("ab#cd"), AcisValue::true_value()}));
  // A record wrapped onto the next line is joined without a blank.
  const AcisDocument wrapped = parsed("700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\nstraight-curve $-1 -1 $-1 1.\n5 0 0 #\n");
  ASSERT_EQ(wrapped.records.size(), 1u);
  EXPECT_EQ(wrapped.records[0].values[1], AcisValue::double_value(1.5));
  // Text after the terminator is ignored; a terminator inside a chunk ends the records there.
  const AcisDocument ended = parsed("700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\nbody $-1 -1 # lump $-1 -1 End-of-ASM-data #\nface $-1 -1 #\n");
  ASSERT_EQ(ended.records.size(), 2u);
  EXPECT_EQ(ended.records[1].type_name, "lump");
  const AcisDocument terminated = parsed("700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\nbody $-1 -1 #\nEnd-of-ACIS-data #\nface $-1 -1 #\n");
  EXPECT_EQ(terminated.records.size(), 1u);
  // A counted string longer than the rest of the record takes the rest, trimmed.
  const AcisDocument long_count = parsed("700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\nattrib $-1 -1 @99 abc  #\n");
  ASSERT_EQ(long_count.records.size(), 1u);
  EXPECT_EQ(long_count.records[0].values, (std::vector<AcisValue>{AcisValue::string("abc")}));
}

TEST(SatReader, FieldTokens) {
  struct Case {
    std::string token;
    AcisValue value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"1", AcisValue::integer_value(1)},
      {"+7", AcisValue::integer_value(7)},
      {"-0", AcisValue::integer_value(0)},
      {"1.5", AcisValue::double_value(1.5)},
      {"1e-7", AcisValue::double_value(1e-7)},
      {"1.0", AcisValue::double_value(1.0)},
      {".5", AcisValue::double_value(0.5)},
      {"1E+3", AcisValue::double_value(1000.0)},
      {"inf", AcisValue::double_value(inf)},
      {"-Infinity", AcisValue::double_value(-inf)},
      {"1e400", AcisValue::double_value(inf)},
      {"99999999999999999999", AcisValue::double_value(1e20)},
      {"T", AcisValue::true_value()},
      {"TRUE", AcisValue::true_value()},
      {"F", AcisValue::false_value()},
      {"false", AcisValue::false_value()},
      {"Forward", AcisValue::keyword("forward")},
      {"REVERSED", AcisValue::keyword("reversed")},
      {"single", AcisValue::keyword("single")},
      {"forward_v", AcisValue::make_text("forward_v")},
      {"I", AcisValue::make_text("I")},
      {"-", AcisValue::make_text("-")},
      {"$7", AcisValue::pointer(7)},
      {"$x", AcisValue::pointer(-1)},
      {"$4294967296", AcisValue::pointer(-1)},
      {"#", AcisValue::end()},
      {"@3 a b", AcisValue::string("a b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    SatFieldCursor cursor{c.token, 0, true};
    const auto value = tokenize_sat_fields(cursor);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, c.value);
  }
  SatFieldCursor nan{"nan", 0, true};
  EXPECT_TRUE(std::isnan(tokenize_sat_fields(nan)->number));
  // Without counted strings '@' is an ordinary token; "$" or "@" at the end is the end.
  SatFieldCursor plain{"@3", 0, false};
  EXPECT_EQ(*tokenize_sat_fields(plain), AcisValue::make_text("@3"));
  for (const char* end : {"  ", "$ ", "@  "}) {
    SatFieldCursor cursor{end, 0, true};
    EXPECT_FALSE(tokenize_sat_fields(cursor)) << end;
  }
  // A count that ends inside a character takes the whole character.
  SatFieldCursor split{"@2 a\xC3\xA9 $1", 0, true};
  EXPECT_EQ(*tokenize_sat_fields(split), AcisValue::string("a\xC3\xA9"));
  EXPECT_EQ(*tokenize_sat_fields(split), AcisValue::pointer(1));
}

TEST(SatReader, OldVersionsGetTheirMissingPointers) {
  const AcisDocument d = parsed(
      "106 0 1 0\nlump $1 $2 $3 #\nedge $-1 $1 $2 $3 $4 forward #\nshell $-1 $5 #\ncone-surface $-1 0 #\n"
      "lump $-1 #\nedge $-1 $1 7 #\nattrib $-1 $1 #\n");
  ASSERT_EQ(d.records.size(), 7u);
  EXPECT_EQ(d.records[0].attribute, 1);
  EXPECT_EQ(d.records[0].values, pointers({2, -1, 3}));
  const std::vector<AcisValue> edge = {AcisValue::pointer(-1), AcisValue::pointer(1), AcisValue::double_value(0),
                                       AcisValue::pointer(2),  AcisValue::double_value(0), AcisValue::pointer(3),
                                       AcisValue::pointer(4),  AcisValue::keyword("forward")};
  EXPECT_EQ(d.records[1].values, edge);
  EXPECT_EQ(d.records[2].values, pointers({5, -1}));  // "shell": the end of a short list
  EXPECT_EQ(d.records[3].values, (std::vector<AcisValue>{AcisValue::pointer(-1), AcisValue::integer_value(0)}));
  EXPECT_EQ(d.records[4].values, pointers({-1}));  // "lump" without values: position 0
  // An edge whose second and third values are not both pointers gets no numbers.
  EXPECT_EQ(d.records[5].values, (std::vector<AcisValue>{AcisValue::pointer(-1), AcisValue::pointer(1), AcisValue::integer_value(7)}));
  EXPECT_EQ(d.records[6].values, pointers({1}));  // other types get nothing
  for (const AcisRecord& r : d.records) EXPECT_EQ(r.history, -1);
}

TEST(SatReader, AttributeAndHistoryFields) {
  const AcisDocument d = parsed(
      "700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\nbody x $2 #\nbody 4294967297 12 $1 #\nbody $3 $4 #\nbody $5 99999999999999999999 #\n");
  ASSERT_EQ(d.records.size(), 4u);
  // Anything but a pointer or an integer in the attribute's place is dropped.
  EXPECT_EQ(d.records[0].attribute, -1);
  EXPECT_EQ(d.records[0].values, pointers({2}));
  // An integer attribute is cut to 32 bits; so is a history number.
  EXPECT_EQ(d.records[1].attribute, 1);
  EXPECT_EQ(d.records[1].history, 12);
  EXPECT_EQ(d.records[1].values, pointers({1}));
  // A field that is no whole number is no history number.
  EXPECT_EQ(d.records[2].history, -1);
  EXPECT_EQ(d.records[2].values, pointers({4}));
  EXPECT_EQ(d.records[3].history, -1);
  EXPECT_EQ(d.records[3].values, (std::vector<AcisValue>{AcisValue::double_value(1e20)}));
}

TEST(SatReader, LinesAndCountedHeaderStrings) {
  SatLineCursor cursor{"a\r\r\nb\n\nc"};
  EXPECT_EQ(next_sat_line(cursor), "a");
  EXPECT_EQ(next_sat_line(cursor), "b");
  EXPECT_EQ(next_sat_line(cursor), "");
  EXPECT_EQ(next_sat_line(cursor), "c");
  EXPECT_EQ(next_sat_line(cursor), std::nullopt);

  struct Case {
    std::string_view line;
    bool at;
    std::optional<std::string> text;
    std::size_t position;
  };
  const Case cases[] = {
      {"\t 3 abcdef", false, "abc", 7},
      {"3abc", false, "abc", 4},
      {"10 abc ", false, "abc", 7},
      {"x3 abc", false, std::nullopt, 0},
      {"  ", false, std::nullopt, 2},
      {"99999999999999999999 a", false, std::nullopt, 0},
      {"2 \xC3\xA9", false, "\xC3\xA9", 4},
      {"1 \xC3\xA9", false, std::nullopt, 3},
      {" @3 abc", true, "abc", 7},
      {"3 abc", true, std::nullopt, 0},
      {"@ 3 abc", true, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::size_t position = 0;
    const auto text = c.at ? read_sat_at_counted_string(c.line, position) : read_sat_counted_string(c.line, position);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(position, c.position);
  }
  EXPECT_EQ(parse_sat_tolerance_line("2 x 3"), (SatTolerances{2, 1e-6, 3}));
  EXPECT_EQ(parse_sat_tolerance_line(""), (SatTolerances{1e-6, 1e-6, std::nullopt}));
}

// Damaged texts: every prefix and every byte changed must parse or fail without harm.
TEST(SatReader, CutAndFlippedTexts) {
  const std::string text =
      "700 0 1 0\n@7 unknown @3 ASM @4 date\n1e-6 1e-10\n-0 body $-1 -1 $1 $-1 $-1 #\n-1 lump $-1 -1 $-1 $-1 $2 $0 #\n"
      "-2 attrib $-1 -1 @5 ab#cd T forward 1.5 #\n-3 point $-1 -1 $-1 1 2 3 #\nEnd-of-ACIS-data\n";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) (void)parse_sat(text.substr(0, cut));
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (const char replacement : {'\0', '#', '@', '$', '\n', '-', '9', '\xFF'}) {
      std::string damaged = text;
      damaged[i] = replacement;
      (void)parse_sat(damaged);
    }
  }
}

}  // namespace
}  // namespace quillmar
