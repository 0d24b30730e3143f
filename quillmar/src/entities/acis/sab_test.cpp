// The SAB reader: signature and header, record names and fields by tag, bytes consumed, the
// keyword rewriting of booleans, the pointers that old versions lack, and damaged data.

#include "entities/acis/sab.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sab_builder.hpp"

namespace quillmar {
namespace {

using testing_support::SabBuilder;

// Turns text into bytes so that signature failures can be written as plain strings.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Parses data that must fail and returns its error. When the parse succeeds, EXPECT_FALSE records
// the failure and a default error of kind Truncated is returned, so the caller's comparison still
// runs.
SabError error_of(const std::vector<std::uint8_t>& bytes) {
  const auto result = parse_sab(bytes);
  EXPECT_FALSE(result.has_value());
  return result ? SabError{} : result.error();
}

TEST(SabReader, HeaderAndRecords) {
  // Read as a version number, 21800 splits as 21800/100 = 218, (21800 % 100)/10 = 0 and 21800 % 10
  // = 0, which is the AcisVersion checked below.
  const std::vector<std::uint8_t> bytes = testing_support::sample_sab_model(21800, true);
  const auto result = parse_sab(bytes);
  // The streamed error is only evaluated when the assertion fails, which is when the result holds
  // an error, so error() is never called on a value.
  ASSERT_TRUE(result) << static_cast<int>(result.error().kind);
  // The whole sample counts as the model, so no bytes are left unread.
  EXPECT_EQ(result->consumed, bytes.size());
  const AcisHeader& h = result->document.header;
  EXPECT_EQ(h.version, (AcisVersion{218, 0, 0}));
  EXPECT_EQ(h.record_count, 0u);  // as stored, not recounted
  EXPECT_EQ(h.body_count, 1u);
  EXPECT_FALSE(h.has_history);
  EXPECT_EQ(h.header_texts, (std::array<std::string, 3>{"Autodesk", "ASM", "Tue Jan 01 00:00:00 2019"}));
  EXPECT_EQ(h.resabs, 1e-6);
  EXPECT_EQ(h.resnor, 1e-10);
  EXPECT_FALSE(h.unit_scale);
  const std::vector<AcisRecord>& r = result->document.records;
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].type_name, "body");
  EXPECT_EQ(r[0].index, 0u);
  EXPECT_EQ(r[0].attribute, -1);
  EXPECT_EQ(r[0].history, -1);
  EXPECT_FALSE(r[0].type_prefix);
  EXPECT_FALSE(r[0].source_text);
  EXPECT_EQ(r[0].values[1], AcisValue::pointer(1));
  // These fields read back as SAT keywords rather than as True or False values.
  EXPECT_EQ(r[3].values[2], AcisValue::keyword("forward"));
  EXPECT_EQ(r[3].values[3], AcisValue::keyword("double"));
  EXPECT_EQ(r[5].index, 5u);
  ASSERT_EQ(r[5].values.size(), 2u);
  // Tag 19 stays a Raw value of 24 bytes, the size that extract_transform_values reads as three
  // doubles.
  EXPECT_EQ(r[5].values[1].tag, 19);
  EXPECT_EQ(r[5].values[1].bytes.size(), 24u);
}

TEST(SabReader, ConsumedBytesAndUnitScale) {
  SabBuilder sab;
  // The real written after the header is read as the header's unit scale.
  sab.header(700).real(25.4);
  sab.record("cone-surface").attribute(3).history(9).end_record();
  sab.terminator();
  // The model ends with the terminator, so the text appended next lies past it and must not count
  // as consumed.
  const std::size_t model = sab.size();
  sab.text("trailing bytes");
  const auto result = parse_sab(sab.bytes());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->consumed, model);
  EXPECT_EQ(result->document.header.unit_scale, 25.4);
  const AcisRecord& cone = result->document.records.at(0);
  EXPECT_EQ(cone.type_name, "cone-surface");
  // The prefix is the part of the name before its first '-'.
  EXPECT_EQ(cone.type_prefix, "cone");
  EXPECT_EQ(cone.attribute, 3);
  EXPECT_EQ(cone.history, 9);

  // A header alone is a model without records that consumes everything; so is one whose last
  // record runs to the end of the data without its end tag.
  SabBuilder empty;
  empty.header(700);
  const auto header_only = parse_sab(empty.bytes());
  ASSERT_TRUE(header_only);
  EXPECT_TRUE(header_only->document.records.empty());
  EXPECT_EQ(header_only->consumed, empty.size());
  // A body is not among the rewritten types, so the boolean stays True in the expected values.
  empty.record("body").boolean(true);
  const auto open_record = parse_sab(empty.bytes());
  ASSERT_TRUE(open_record);
  EXPECT_EQ(open_record->document.records.at(0).values, std::vector<AcisValue>{AcisValue::true_value()});
}

TEST(SabReader, FieldTags) {
  SabBuilder sab;
  sab.header(700).record("vertex").attribute(-1);
  // By the tag order expected below, tag 2 carries one byte, tag 3 two, tags 4 and 5 four each and
  // tag 6 eight; with any other sizes the bytes after tag 3 would be read as further tags.
  sab.u8(2).u8(0xFF).u8(3).u8(1).u8(2).u8(4).u32(7).u8(5).u32(0).u8(6).raw_bytes(std::vector<std::uint8_t>(8, 0));
  // Tag 7 has a one-byte length, tag 8 a two-byte one, and tags 9 and 18 four bytes, as the byte
  // checks below and StringPayloads show. Tags 13 and 14, the name and sub-type at a record's
  // start, are plain fields here.
  sab.string("ab", 7).string("cd", 8).string("ef", 9).string("gh", 18).string("ij", 13).string("kl", 14);
  // Tags 15 and 16 carry no bytes and come back as empty Raw values.
  sab.boolean(false).boolean(true).pointer(4).u8(15).u8(16);
  // Tag 20 carries 24 bytes, tag 21 four, tag 22 sixteen and tag 23 eight.
  sab.u8(20).raw_bytes(std::vector<std::uint8_t>(24, 0)).u8(21).u32(1).u8(22).raw_bytes(std::vector<std::uint8_t>(16, 0));
  sab.u8(23).raw_bytes(std::vector<std::uint8_t>(8, 0)).end_record();
  const auto result = parse_sab(sab.bytes());
  ASSERT_TRUE(result);
  const AcisRecord& v = result->document.records.at(0);
  // Tag 4 right after the attribute is the history number, not a field.
  EXPECT_EQ(v.history, -1);
  const std::vector<std::uint8_t> tags = {2, 3, 4, 5, 6, 7, 8, 9, 18, 13, 14};
  // Eleven tagged fields plus nine more (two booleans, the pointer and tags 15, 16, 20, 21, 22 and
  // 23) make 20.
  ASSERT_EQ(v.values.size(), tags.size() + 9);
  for (std::size_t k = 0; k < tags.size(); ++k) EXPECT_EQ(v.values[k].tag, tags[k]) << k;
  EXPECT_EQ(v.values[0].bytes, std::vector<std::uint8_t>{0xFF});
  EXPECT_EQ(v.values[6].bytes, (std::vector<std::uint8_t>{2, 0, 'c', 'd'}));
  EXPECT_EQ(v.values[8].bytes, (std::vector<std::uint8_t>{2, 0, 0, 0, 'g', 'h'}));
  // A vertex keeps its booleans.
  EXPECT_EQ(v.values[11], AcisValue::false_value());
  EXPECT_EQ(v.values[12], AcisValue::true_value());
  EXPECT_EQ(v.values[13], AcisValue::pointer(4));
  EXPECT_EQ(v.values[14], AcisValue::raw(15, {}));
  EXPECT_EQ(v.values[15], AcisValue::raw(16, {}));
  EXPECT_EQ(v.values[16].bytes.size(), 24u);
  EXPECT_EQ(v.values[18].bytes.size(), 16u);
  EXPECT_EQ(v.values[19].tag, 23);
}

TEST(SabReader, Failures) {
  // Data shorter than the signature, or not starting with it, fails as NotSab even when it is a
  // prefix of the signature.
  EXPECT_EQ(error_of(bytes_of("ACIS BinaryF")), SabError::not_sab());
  EXPECT_EQ(error_of(bytes_of("1234567890123")), SabError::not_sab());
  EXPECT_EQ(error_of(bytes_of("ACIS BinaryFilX00000000000000000")), SabError::not_sab());
  // This second signature is accepted, so the error moves on to the header numbers that are
  // missing.
  EXPECT_EQ(error_of(bytes_of("ASM BinaryFile")), SabError::truncated());

  SabBuilder no_texts;
  // Fifteen signature bytes and four u32 values put the first header text at offset 15 + 16 = 31;
  // with no byte there, the error carries tag 0.
  no_texts.text("ACIS BinaryFile").u32(700).u32(0).u32(1).u32(0);
  EXPECT_EQ(error_of(no_texts.bytes()), SabError::unexpected_tag(0, 31));
  no_texts.u8(6);
  // A double tag where a header string is due is reported with its own tag at the same offset.
  EXPECT_EQ(error_of(no_texts.bytes()), SabError::unexpected_tag(6, 31));

  SabBuilder bad_text;
  // A lone lead byte makes the text invalid UTF-8, and header texts, unlike field texts, are
  // checked.
  bad_text.text("ACIS BinaryFile").u32(700).u32(0).u32(1).u32(0).string("\xC3", 7);
  EXPECT_EQ(error_of(bad_text.bytes()), SabError::invalid_text());
  SabBuilder long_text;
  // A tag-9 length of 0xFFFFFFFF with only three bytes left ends as Truncated.
  long_text.text("ACIS BinaryFile").u32(700).u32(0).u32(1).u32(0).u8(9).u32(0xFFFFFFFF).text("abc");
  EXPECT_EQ(error_of(long_text.bytes()), SabError::truncated());

  SabBuilder no_double;
  no_double.header(700);
  std::vector<std::uint8_t> header = no_double.bytes();
  // Dropping the last nine bytes removes the header's final tagged double (a tag byte and eight
  // data bytes), so the error points at the end of the shortened data.
  header.resize(header.size() - 9);
  EXPECT_EQ(error_of(header), SabError::unexpected_tag(0, header.size()));
  // A double tag with no data bytes after it is Truncated rather than an unexpected tag.
  header.push_back(6);
  EXPECT_EQ(error_of(header), SabError::truncated());

  struct Case {
    std::string name;
    std::function<void(SabBuilder&)> write;
    SabError error;
  };
  SabBuilder base;
  base.header(700);
  // The offset where the first record's tags begin in every case below.
  const std::size_t at = base.size();
  // record("body") writes a name tag, a one-byte length and four letters, so the next byte sits at
  // at + 1 + 1 + 4 = at + 6; a "cone" sub-type takes the same six bytes. Tag 12 cannot open a
  // record, tags 1 and 25 are not field tags, and a sub-type must be followed by a name.
  const Case cases[] = {
      {"record start", [](SabBuilder& s) { s.u8(12); }, SabError::unexpected_tag(12, at)},
      {"tag 25", [](SabBuilder& s) { s.record("body").u8(25); }, SabError::unexpected_tag(25, at + 6)},
      {"tag 1", [](SabBuilder& s) { s.record("body").u8(1); }, SabError::unexpected_tag(1, at + 6)},
      {"sub-type at the end", [](SabBuilder& s) { s.string("cone", 14); }, SabError::unexpected_tag(0, at + 6)},
      {"sub-type then a field", [](SabBuilder& s) { s.string("cone", 14).u8(6); }, SabError::unexpected_tag(6, at + 6)},
      {"name past the end", [](SabBuilder& s) { s.u8(13).u8(9).text("body"); }, SabError::truncated()},
      {"name without length", [](SabBuilder& s) { s.u8(13); }, SabError::truncated()},
      {"name not UTF-8", [](SabBuilder& s) { s.string("\xFF", 13); }, SabError::invalid_text()},
      {"short pointer", [](SabBuilder& s) { s.record("body").u8(12).u8(1); }, SabError::truncated()},
      {"short history", [](SabBuilder& s) { s.record("body").attribute(1).u8(4).u8(1); }, SabError::truncated()},
      {"short double", [](SabBuilder& s) { s.record("body").u8(6).u8(1); }, SabError::truncated()},
      {"long string", [](SabBuilder& s) { s.record("body").u8(8).u8(200).u8(0).text("ab"); }, SabError::truncated()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from its own copy of the header.
    SabBuilder s = base;
    c.write(s);
    EXPECT_EQ(error_of(s.bytes()), c.error);
  }
  // Field texts are not checked for UTF-8.
  SabBuilder field_text = base;
  field_text.record("attrib").string("\xFF", 7).end_record();
  EXPECT_TRUE(parse_sab(field_text.bytes()));
}

TEST(SabReader, BooleansBecomeKeywords) {
  const AcisValue t = AcisValue::true_value();
  const AcisValue f = AcisValue::false_value();
  const AcisValue p = AcisValue::pointer(1);
  auto kw = [](const char* k) { return AcisValue::keyword(k); };
  struct Case {
    std::string type;
    std::vector<AcisValue> before;
    std::vector<AcisValue> after;
  };
  // The same truth value becomes different keywords depending on the record type and its place
  // among the booleans: in the cone, true becomes "I" first and "forward" third. A face with a
  // single boolean, a vertex and a bare "surface" keep their booleans, and the coedge and edge
  // cases rewrite only their first boolean.
  const Case cases[] = {
      {"cone-surface", {t, f, t, t}, {kw("I"), kw("F"), kw("forward"), kw("I")}},
      {"plane-surface", {f, t}, {kw("reverse_v"), kw("I")}},
      {"face", {p, t, f}, {p, kw("forward"), kw("double")}},
      {"face", {t, p}, {kw("forward"), p}},
      {"face", {t}, {t}},
      {"coedge", {p, f, t}, {p, kw("reversed"), t}},
      {"tcoedge-coedge", {t}, {kw("forward")}},
      {"edge", {t, t}, {kw("forward"), t}},
      {"ellipse-curve", {t, f}, {kw("I"), kw("F")}},
      {"straight-curve", {f}, {kw("F")}},
      {"intcurve-curve", {f, t, f}, {kw("reversed"), kw("I"), kw("F")}},
      {"vertex", {t, f}, {t, f}},
      {"surface", {t}, {t}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The rewrite works in place, so each case edits a copy.
    std::vector<AcisValue> values = c.before;
    sab_booleans_to_keywords(c.type, values);
    EXPECT_EQ(values, c.after);
  }
}

TEST(SabReader, OldVersionsGetTheirMissingPointers) {
  for (const std::uint32_t version : {600u, 700u}) {
    SabBuilder sab;
    // Version 600 has major 6, below the threshold of 7, so a null pointer is inserted in front of
    // the body's written pointer; 700 keeps the fields as written.
    sab.header(version).record("body").attribute(-1).pointer(5).end_record();
    const auto result = parse_sab(sab.bytes());
    ASSERT_TRUE(result);
    const std::vector<AcisValue> expected =
        version < 700 ? std::vector<AcisValue>{AcisValue::pointer(-1), AcisValue::pointer(5)}
                      : std::vector<AcisValue>{AcisValue::pointer(5)};
    EXPECT_EQ(result->document.records.at(0).values, expected) << version;
  }
}

TEST(SabReader, StringPayloads) {
  const std::vector<std::uint8_t> bytes = {2, 0, 'a', 'b', 'c'};
  EXPECT_EQ(sab_string_payload_offset(8, bytes)->size(), 3u);  // whatever the length says
  // Tag 7 has a one-byte length, so four bytes follow it.
  EXPECT_EQ(sab_string_payload_offset(7, bytes)->size(), 4u);
  // Tag 9 has a four-byte length, which leaves one byte.
  EXPECT_EQ(sab_string_payload_offset(9, bytes)->size(), 1u);
  // Three bytes are fewer than tag 9's length part.
  EXPECT_FALSE(sab_string_payload_offset(9, std::span(bytes).first(3)));
  // Tag 6 is not a string tag.
  EXPECT_FALSE(sab_string_payload_offset(6, bytes));
}

// Makes no assertions: every prefix of the model and every single-byte replacement only has to
// return, with a model or an error.
TEST(SabReader, CutAndFlippedModels) {
  const std::vector<std::uint8_t> model = testing_support::sample_sab_model(700);
  for (std::size_t cut = 0; cut <= model.size(); ++cut) (void)parse_sab(std::span(model).first(cut));
  for (std::size_t i = 0; i < model.size(); ++i) {
    // The replacements include the string tags 7 and 9 and the name and sub-type tags 13 and 14,
    // which change how the following bytes are read.
    for (const std::uint8_t replacement : {0x00, 0x07, 0x09, 0x0D, 0x0E, 0x11, 0xFF}) {
      std::vector<std::uint8_t> damaged = model;
      damaged[i] = replacement;
      (void)parse_sab(damaged);
    }
  }
}

}  // namespace
}  // namespace quillmar
