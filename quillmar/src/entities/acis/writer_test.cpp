// The SAT writer and the transform of a stored model: number and value texts, whole documents
// written and read again, the placement composed into the model, and the values beside it.

#include "entities/acis/writer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "entities/acis/parser.hpp"
#include "entities/acis/sab.hpp"
#include "sab_builder.hpp"

namespace quillmar {
namespace {

// A version 700 model: body, lump and a point record, without a placement.
constexpr std::string_view kModel700 =
    "700 0 1 0\n@7 unknown @3 ASM @4 date\n1e-06 1e-10\n"
    "body $-1 -1 $-1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $2 $0 #\npoint $-1 -1 $-1 1.5 2.5 3.5 #\nEnd-of-ACIS-data\n";

// Splits on line feeds. A final line feed yields no empty last element, but an inner empty line
// stays, so "a\n\nb" gives three elements.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// A model carried only as SAT text; every other field keeps its default.
AcisData sat_model(std::string_view text) {
  AcisData data;
  data.sat_text = std::string(text);
  return data;
}

// The doubles' bytes in native order, the same order the writer reads raw payloads back with
// memcpy.
std::vector<std::uint8_t> double_bytes(std::initializer_list<double> values) {
  std::vector<std::uint8_t> out;
  for (const double d : values) {
    std::uint8_t b[8];
    std::memcpy(b, &d, 8);
    out.insert(out.end(), b, b + 8);
  }
  return out;
}

// The examples show how a version number splits into three parts, and that number() restores every
// value tried, up to the largest uint32. A default AcisData is SAT text at format 1, with no model
// to parse.
TEST(AcisValues, VersionsAndDefaults) {
  EXPECT_EQ(AcisVersion::from_number(700), (AcisVersion{7, 0, 0}));
  EXPECT_EQ(AcisVersion::from_number(21800), (AcisVersion{218, 0, 0}));
  EXPECT_EQ(AcisVersion::from_number(106), (AcisVersion{1, 0, 6}));
  for (const std::uint32_t v : {0u, 106u, 700u, 21800u, 4294967295u}) EXPECT_EQ(AcisVersion::from_number(v).number(), v);
  const AcisData data;
  EXPECT_EQ(data.format_version, 1);
  EXPECT_FALSE(data.is_binary);
  EXPECT_FALSE(data.has_model());
  EXPECT_FALSE(parse_acis_data(data));
}

// Boundaries of format_sat_number: 1e15 - 1 is still written as an integer while 1e15 turns
// scientific. 0.001 stays plain but 5e-4 does not, and both signed zeros write "0".
TEST(SatWriter, Numbers) {
  struct Case {
    double x;
    std::string text;
  };
  const Case cases[] = {
      {0.0, "0"},         {-0.0, "0"},          {42.0, "42"},         {-3.0, "-3"},
      {1e15 - 1, "999999999999999"},            {1e15, "1e+015"},     {0.001, "0.001"},
      {5e-4, "5e-004"},   {-2.5e-4, "-2.5e-004"}, {0.5, "0.5"},       {123.456, "123.456"},
      {1e-7, "1e-007"},   {1.234e-4, "1.234e-004"}, {1.5e20, "1.5e+020"}, {1e300, "1e+300"},
      {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_sat_number(c.x), c.text) << c.text;
}

// The same kinds of values through write_acis_value. Unlike format_sat_number, doubles stay plain
// decimals (1e-7 gives "0.0000001") and whole ones end in ".0".
TEST(SatWriter, ValueTexts) {
  auto text = [](const AcisValue& v) {
    std::string out;
    write_acis_value(v, out);
    return out;
  };
  // A float's bytes for raw tag 5, which prints at float precision as "0.1".
  float f = 0.1f;
  std::vector<std::uint8_t> float_bytes(4);
  std::memcpy(float_bytes.data(), &f, 4);
  struct Case {
    AcisValue value;
    std::string text;
  };
  // Raw integers are sign-extended from their width: {0xFF} as tag 2 is -1, and tag 23 with top
  // byte 0x80 and low byte 1 is -(2^63 - 1). Wrong sizes, invalid UTF-8 and unknown tags end in
  // placeholders.
  const Case cases[] = {
      {AcisValue::make_text("abc"), "abc"},
      {AcisValue::keyword("forward"), "forward"},
      {AcisValue::pointer(-1), "$-1"},
      {AcisValue::pointer(12), "$12"},
      {AcisValue::integer_value(-7), "-7"},
      {AcisValue::double_value(3.0), "3.0"},
      {AcisValue::double_value(-2.0), "-2.0"},
      {AcisValue::double_value(1e20), "100000000000000000000.0"},
      {AcisValue::double_value(0.1), "0.1"},
      {AcisValue::double_value(1e-7), "0.0000001"},
      {AcisValue::double_value(std::numeric_limits<double>::infinity()), "inf"},
      {AcisValue::string("abc"), "@3 abc"},
      {AcisValue::position_value({1, 2.5, -3}), "1 2.5 -3"},
      {AcisValue::true_value(), "TRUE"},
      {AcisValue::false_value(), "FALSE"},
      {AcisValue::end(), "#"},
      {AcisValue::raw(2, {0xFF}), "-1"},
      {AcisValue::raw(3, {0x00, 0x80}), "-32768"},
      {AcisValue::raw(4, {7, 0, 0, 0}), "7"},
      {AcisValue::raw(21, {0xFE, 0xFF, 0xFF, 0xFF}), "-2"},
      {AcisValue::raw(23, {1, 0, 0, 0, 0, 0, 0, 0x80}), "-9223372036854775807"},
      {AcisValue::raw(5, float_bytes), "0.1"},
      {AcisValue::raw(6, double_bytes({2.5})), "2.5"},
      {AcisValue::raw(19, double_bytes({1, 2, 3})), "1 2 3"},
      {AcisValue::raw(22, double_bytes({1.5, 2.0})), "1.5 2"},
      {AcisValue::raw(13, {4, 'b', 'o', 'd', 'y'}), "body"},
      {AcisValue::raw(8, {2, 0, 'a', 'b'}), "@2 ab"},
      {AcisValue::raw(7, {1, 0xFF}), "<sab:07:2>"},
      {AcisValue::raw(15, {}), "{"},
      {AcisValue::raw(16, {}), "}"},
      {AcisValue::raw(4, {1, 2}), "<sab:04:2>"},
      {AcisValue::raw(200, {1}), "<sab:C8:1>"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.value), c.text) << c.text;
}

// A version 700 model read and written again gives seven lines: three header lines, three records
// and the terminator. The tolerances come out in SAT number form.
TEST(SatWriter, DocumentsReadBackTheSame) {
  const AcisDocument d = *parse_sat(kModel700);
  const std::vector<std::string> written = lines(write_sat(d));
  ASSERT_EQ(written.size(), 7u);
  EXPECT_EQ(written[0], "700 0 1 0");
  EXPECT_EQ(written[1], "@7 unknown @3 ASM @4 date");
  EXPECT_EQ(written[2], "1e-006 1e-010");
  EXPECT_EQ(written[3], "body $-1 -1 $-1 $1 $-1 $-1 #");
  EXPECT_EQ(written[5], "point $-1 -1 $-1 1.5 2.5 3.5 #");
  EXPECT_EQ(written[6], "End-of-ACIS-data");

  // Version 106 writes no record numbers or history and leaves out the inserted pointers; what
  // it writes reads back to the same values.
  const std::string old_text =
      "106 0 1 0\nbody $-1 $1 $-1 $-1 #\nlump $-1 $2 $3 #\nshell $-1 $4 $5 $6 #\nedge $-1 $1 $2 $3 $4 forward #\n"
      "attrib $-1 @x 1.5 #\nEnd-of-ACIS-data\n";
  const AcisDocument old = *parse_sat(old_text);
  const std::string old_written = write_sat(old);
  const std::vector<std::string> old_lines = lines(old_written);
  // With five records, the header count becomes 5 though the input said 0. The next line holds
  // three empty texts, written without '@'.
  EXPECT_EQ(old_lines[0], "106 5 1 0");
  EXPECT_EQ(old_lines[1], "0  0  0 ");
  EXPECT_EQ(old_lines[4], "lump $-1 $2 $3 #");
  EXPECT_EQ(old_lines[5], "shell $-1 $4 $5 $6 #");
  EXPECT_EQ(old_lines[6], "edge $-1 $1 0 $2 0 $3 $4 forward #");
  // The written text parses again, record for record.
  const AcisDocument again = *parse_sat(old_written);
  ASSERT_EQ(again.records.size(), old.records.size());
  for (std::size_t k = 0; k < old.records.size(); ++k) {
    // The written zeros of an edge read back as integers; the rest reads back as it was.
    if (old.records[k].type_name == "edge") continue;
    EXPECT_EQ(again.records[k].values, old.records[k].values) << old.records[k].type_name;
  }

  // A SAB model reaches SAT text through its raw fields.
  const auto sab = parse_sab(testing_support::sample_sab_model(21800));
  ASSERT_TRUE(sab);
  const std::vector<std::string> sab_lines = lines(write_sat(sab->document));
  EXPECT_EQ(sab_lines[0], "21800 0 1 0");
  EXPECT_EQ(sab_lines[1], "@8 Autodesk @3 ASM @24 Tue Jan 01 00:00:00 2019");
  EXPECT_EQ(sab_lines[6], "face $-1 -1 $-1 $-1 forward double #");
  EXPECT_EQ(sab_lines[7], "point $-1 -1 $-1 1.5 2.5 3.5 #");
}

// A CR before a LF is dropped, an ASM marker with trailing text also ends the text, and a last
// line without a LF gains one. A marker after a blank does not count.
TEST(SatWriter, TextBeforeTheEndMarker) {
  EXPECT_EQ(sat_text_before_end_marker("a\r\nb\nEnd-of-ACIS-data\nc\n"), "a\nb\n");
  EXPECT_EQ(sat_text_before_end_marker("a\nEnd-of-ASM-data x\n"), "a\n");
  EXPECT_EQ(sat_text_before_end_marker("a\n\nb"), "a\n\nb\n");
  EXPECT_EQ(sat_text_before_end_marker(" End-of-ACIS-data\n"), " End-of-ACIS-data\n");
  EXPECT_EQ(sat_text_before_end_marker(""), "");
}

// The 13 placement values are nine axis values, three translation values and one scale, in that
// order, as the identity shows. No record at all gives the identity.
TEST(AcisTransform, ExtractedPlacement) {
  auto transform = [](std::vector<AcisValue> values) {
    AcisRecord r;
    r.type_name = "transform";
    r.values = std::move(values);
    return std::vector<AcisRecord>{r};
  };
  const std::array<double, 13> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(extract_transform_values({}), identity);
  // Twelve numbers are one short of 13, so the result is still the identity.
  std::vector<AcisValue> twelve;
  for (int k = 0; k < 12; ++k) twelve.push_back(AcisValue::double_value(k));
  EXPECT_EQ(extract_transform_values(transform(twelve)), identity);
  // Every kind of number counts, in order; other values are passed over; 13 are enough.
  std::vector<AcisValue> mixed = {AcisValue::pointer(-1), AcisValue::integer_value(2),
                                  AcisValue::position_value({0, 0, 0}), AcisValue::keyword("forward"),
                                  AcisValue::string("0 2 \t0 x 5"), AcisValue::raw(19, double_bytes({0, 0, 2})),
                                  AcisValue::raw(7, {3, '1', ' ', '2'}), AcisValue::raw(22, double_bytes({3, 1})),
                                  AcisValue::double_value(99)};
  // Trace: the integer 2, the position's three zeros, then the string's 0 2 0 until "x" stops it,
  // so its 5 is not taken. Then raw 19's 0 0 2, the tag 7 string's 1 and 2, and raw 22's first
  // value 3 fill all 13. Raw 22's 1 and the double 99 are left over.
  EXPECT_EQ(extract_transform_values(transform(mixed)), (std::array<double, 13>{2, 0, 0, 0, 0, 2, 0, 0, 0, 2, 1, 2, 3}));
  // Only the first "transform" record counts.
  std::vector<AcisRecord> two = transform(twelve);
  two.push_back(transform(mixed)[0]);
  EXPECT_EQ(extract_transform_values(two), identity);
}

// Applying the identity to a model with no placement adds a transform as the last record, index 3,
// and points the body's last pointer at it. The header line stays as it was.
TEST(AcisTransform, NewPlacementRecord) {
  AcisData data = sat_model(kModel700);
  data.apply_transform(Matrix4::identity());
  const std::vector<std::string> written = lines(data.sat_text);
  ASSERT_EQ(written.size(), 7u);
  EXPECT_EQ(written[0], "700 0 1 0");
  EXPECT_EQ(written[3], "body $-1 -1 $-1 $1 $-1 $3 #");
  EXPECT_EQ(written[6], "transform $-1 -1 $-1 1 0 0 0 1 0 0 0 1 0 0 0 1 0 0 1 #");
  EXPECT_EQ(data.sat_text.back(), '\n');

  // Later calls change the existing transform instead of adding one. Two translations by 5 leave
  // 10 at index 9, the x translation, and still four records.
  data.apply_transform(Matrix4::translation({5, 0, 0}));
  EXPECT_EQ(lines(data.sat_text)[6], "transform $-1 -1 $-1 1 0 0 0 1 0 0 0 1 5 0 0 1 0 0 1 #");
  data.apply_transform(Matrix4::translation({5, 0, 0}));
  const AcisDocument twice = *parse_sat(data.sat_text);
  EXPECT_EQ(twice.records.size(), 4u);
  EXPECT_EQ(extract_transform_values(twice.records)[9], 10.0);

  // A version 106 model gets a transform without record numbers; its body links to it.
  AcisData old = sat_model("106 0 1 0\nbody $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\n");
  old.apply_transform(Matrix4::scaling(2, 2, 2));
  const std::vector<std::string> old_lines = lines(old.sat_text);
  EXPECT_EQ(old_lines[0], "106 3 1 0");
  EXPECT_EQ(old_lines[3], "body $-1 $1 $-1 $2 #");
  EXPECT_EQ(old_lines[5], "transform $-1 2 0 0 0 2 0 0 0 2 0 0 0 1 0 0 1 #");
  const AcisDocument old_again = *parse_sat(old.sat_text);
  // Read back, the body's value at index 3 points to record 2, the new transform.
  EXPECT_EQ(old_again.records.at(0).values.at(3), AcisValue::pointer(2));
}

TEST(AcisTransform, ExistingPlacementIsComposed) {
  // Scale 2 is folded into the axes; the 17 new values replace all the record's values.
  AcisData scaled = sat_model(
      "700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\nbody $-1 -1 $-1 $-1 $-1 $1 #\n"
      "transform $-1 -1 $-1 1 0 0 0 1 0 0 0 1 7 8 9 2 rotate no_reflect no_shear extra #\n");
  scaled.apply_transform(Matrix4::identity());
  const AcisDocument d = *parse_sat(scaled.sat_text);
  ASSERT_EQ(d.records.size(), 2u);
  EXPECT_EQ(extract_transform_values(d.records), (std::array<double, 13>{2, 0, 0, 0, 2, 0, 0, 0, 2, 7, 8, 9, 1}));
  EXPECT_EQ(lines(scaled.sat_text)[4], "transform $-1 -1 $-1 2 0 0 0 2 0 0 0 2 7 8 9 1 0 0 1 #");

  // A rotation turns the axes and the translation: a quarter turn about z sends x to y.
  AcisData turned = sat_model("700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\ntransform $-1 -1 $-1 1 0 0 0 1 0 0 0 1 1 0 0 1 #\n");
  Matrix4 quarter = Matrix4::identity();
  quarter.m[0][0] = 0, quarter.m[0][1] = -1, quarter.m[1][0] = 1, quarter.m[1][1] = 0;
  quarter.m[2][3] = 4;
  turned.apply_transform(quarter);
  EXPECT_EQ(extract_transform_values(parse_sat(turned.sat_text)->records),
            (std::array<double, 13>{0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 1, 4, 1}));

  // A SAB model becomes SAT text; the body links to the new transform.
  AcisData from_sab;
  from_sab.is_binary = true;
  from_sab.sab_data = testing_support::sample_sab_model(700);
  from_sab.format_version = 2;
  from_sab.apply_transform(Matrix4::translation({1, 2, 3}));
  EXPECT_TRUE(from_sab.sab_data.empty());
  EXPECT_FALSE(from_sab.is_binary);
  EXPECT_EQ(from_sab.format_version, 1);
  EXPECT_EQ(from_sab.sat_text.find("End-of-"), std::string::npos);
  const AcisDocument from_sab_doc = *parse_sat(from_sab.sat_text);
  EXPECT_EQ(from_sab_doc.records.size(), 7u);
  EXPECT_EQ(from_sab_doc.records.back().type_name, "transform");
  EXPECT_EQ(from_sab_doc.records.at(0).values.at(3), AcisValue::pointer(6));

  // A record whose name begins "End-of" (no terminator by its whole name) stays last.
  testing_support::SabBuilder sab;
  sab.header(700);
  sab.record("body").attribute(-1).history(-1).pointer(-1).pointer(-1).pointer(-1).pointer(-1).end_record();
  sab.record("End-of-something").attribute(-1).history(-1).end_record();
  sab.record("point").attribute(-1).history(-1).pointer(-1).end_record();
  // The transform goes in at index 2, before the record so named, and the body's pointer follows
  // it.
  AcisData ended;
  ended.is_binary = true;
  ended.sab_data = sab.bytes();
  ended.apply_transform(Matrix4::identity());
  const AcisDocument ended_doc = *parse_sat(ended.sat_text);
  ASSERT_EQ(ended_doc.records.size(), 4u);
  EXPECT_EQ(ended_doc.records[2].type_name, "transform");
  EXPECT_EQ(ended_doc.records[3].type_name, "End-of-something");
  EXPECT_EQ(ended_doc.records[0].values.at(3), AcisValue::pointer(2));
}

// Every field other than the model text, trailer values and handle entries included, comes through
// equal. The second model gets the same new text.
TEST(AcisTransform, OnlyTheModelIsReplaced) {
  AcisData data = sat_model(kModel700);
  data.handle_entries = {{1, 2, 0x40}};
  data.trailer_flag = true;
  data.trailer_number_1 = 7;
  data.trailer_bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  data.declared_count = 4;
  data.wireframe_present = true;
  data.trailer_flag_2 = true;
  data.second_model.emplace(sat_model(kModel700));
  AcisData expected = data;
  data.apply_transform(Matrix4::translation({1, 0, 0}));
  EXPECT_NE(data.sat_text, expected.sat_text);
  ASSERT_TRUE(data.second_model);
  EXPECT_EQ(data.second_model->sat_text, data.sat_text);  // the second model moves too
  expected.sat_text = data.sat_text;
  expected.second_model->sat_text = data.sat_text;
  EXPECT_EQ(data, expected);

  // An absent or unreadable model is left as it is, whatever the matrix.
  for (AcisData untouched : {AcisData{}, sat_model("abc"), sat_model("  ")}) {
    const AcisData before = untouched;
    untouched.apply_transform(Matrix4::scaling(3, 3, 3));
    EXPECT_EQ(untouched, before);
  }
  // Marked binary but holding no bytes, the data stays unchanged, even though its text holds a
  // readable model.
  AcisData binary_without_bytes = sat_model(kModel700);
  binary_without_bytes.is_binary = true;
  const AcisData before = binary_without_bytes;
  binary_without_bytes.apply_transform(Matrix4::translation({1, 0, 0}));
  EXPECT_EQ(binary_without_bytes, before);
}

}  // namespace
}  // namespace quillmar
