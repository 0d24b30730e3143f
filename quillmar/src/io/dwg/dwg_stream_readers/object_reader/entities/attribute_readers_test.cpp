/*
 * Tests the ATTRIB and ATTDEF readers and builders by round trip. A test bit writer lays out each
 * record the way the given version stores it, the reader reads it back, and the result is compared
 * with the record that was written. A sentinel double, and sometimes a handle, written after the
 * record shows the reader stopped exactly at the record's end. Further tests cover the embedded
 * multi-line text read alone and the split of the flag byte. They also cover building `Attrib` and
 * `AttDef` entities from records and lookups, and reading records truncated at every length.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/attribute_readers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity_record.hpp"
#include "text_record_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;

// Written after each record and read back to prove the reader consumed neither too little nor too
// much; 4321.25 is exact in binary, so `EXPECT_EQ` on it is reliable.
constexpr double kSentinel = 4321.25;

// Every field holds a value other than its default, so a field the reader skips or reads out of
// order breaks the comparison; the contents hold one "\P" break.
MTextData sample_multiline() {
  MTextData d;
  d.contents = "first\\Psecond";
  d.insertion_point = {1, 2, 0};
  d.normal = {0, 0, 1};
  d.x_axis_direction = {1, 0, 0};
  d.rect_width = 20;
  d.rect_height = 4;
  d.text_height = 1.5;
  d.attachment = 7;
  d.drawing_direction = 1;
  d.extents_height = 3;
  d.extents_width = 18;
  d.style_handle = 0x13;
  d.line_spacing_style = 1;
  d.line_spacing_factor = 1.0;
  d.background_flags = 0x10;  // in an attribute's multi-line part 0x10 reads the background
  d.background_scale_factor = 1.25;
  d.background_color = Color::index(2);
  d.annotative = 1;
  return d;
}

// An attribute record as the version stores it.
void write_attribute(BitWriter& w, const AttributeRecord& r, bool is_definition, std::int16_t annotative_size = 0) {
  // Mirrors the stored order: text body, version byte from AC1024, then in AC1032 only the
  // attribute type and, for types 2 and above, the multi-line part. Then come tag, field length,
  // flags, lock bit from AC1021, the prompt of definitions, and last the style handle. The 0xEE
  // byte before the prompt has no field in `AttributeRecord`, so the comparison passes only if the
  // reader reads and drops it.
  const DwgVersion v = w.version();
  testing_support::write_text_data(w, r.text);
  if (v >= DwgVersion::AC1024) w.rc(r.version);
  if (v == DwgVersion::AC1032) {
    w.rc(r.attribute_type);
    if (r.attribute_type >= 2) {
      testing_support::write_embedded_mtext(w, *r.mtext);
      // The annotative block is a BS byte count, that many filler bytes, a handle and a BS. It is
      // written only when the count is positive, and the reader has to pass over all of it for the
      // tag to line up.
      w.bs(static_cast<std::uint16_t>(annotative_size));
      if (annotative_size > 0) {
        w.raw_bytes(std::vector<std::uint8_t>(static_cast<std::size_t>(annotative_size), 0xA5));
        w.handle(5, 0x66).bs(12);
      }
    }
  }
  w.text(r.tag).bs(r.field_length).rc(r.flags);
  if (v >= DwgVersion::AC1021) w.b(r.lock_position != 0);
  if (is_definition) {
    if (v >= DwgVersion::AC1024) w.rc(0xEE);
    w.text(r.prompt);
  }
  w.handle(5, r.text.style_handle);
}

// A record of version v holding what that version stores.
AttributeRecord sample_attribute(DwgVersion v, bool is_definition) {
  // Fields a version does not store stay at the values the reader leaves for that version. Flags
  // 0x09 sets bits 1 and 8, invisible and preset.
  AttributeRecord r;
  r.text = testing_support::sample_text_data();
  r.tag = "PART_NO";
  if (is_definition) r.prompt = "Part number?";
  r.field_length = 12;
  r.flags = 0x09;
  r.lock_position = v >= DwgVersion::AC1021 ? 1 : 0;
  r.version = v >= DwgVersion::AC1024 ? 3 : 0;
  r.attribute_type = 1;
  return r;
}

// Every version, both record kinds (type 3 for ATTDEF, 2 for ATTRIB). After the read, the main
// stream must yield the sentinel and the handle stream 0x77.
TEST(AttributeReadersTest, AttributesInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    for (const bool is_definition : {false, true}) {
      SCOPED_TRACE(testing::Message() << version_name(v) << (is_definition ? " ATTDEF" : " ATTRIB"));
      const AttributeRecord expected = sample_attribute(v, is_definition);
      BitWriter w = entity_writer(v);
      write_attribute(w, expected, is_definition);
      w.bd(kSentinel).handle(5, 0x77);
      RecordStreams s = open_entity_record(w.finish_record(is_definition ? 3 : 2), v);
      const AttributeRecord r = is_definition ? read_attribute_definition(s, kind_of(v), v)
                                              : read_attribute(s, kind_of(v), v);
      EXPECT_EQ(r, expected);
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
      EXPECT_EQ(read_handle_from_handle_stream(s), 0x77u);
    }
  }
}

// Only AC1032 carries an attribute type and a multi-line part. Types 0 and 1 have none; types 2
// and 4 have one. Non-empty multi-line contents replace the text body's value, while empty
// contents leave the body's own value, even behind 300 bytes of annotative filler.
TEST(AttributeReadersTest, MultiLineAttributesOfR2018) {
  struct Case {
    std::string name;
    std::uint8_t type;
    std::string contents;
    std::int16_t annotative_size;
    bool has_multiline;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"type 0", 0, "", 0, false, "Sample 42"},
      {"type 1", 1, "", 0, false, "Sample 42"},
      {"type 2 takes the multi-line contents", 2, "first\\Psecond", 0, true, "first\\Psecond"},
      {"type 4 with annotative data", 4, "a\\Pb", 7, true, "a\\Pb"},
      {"type 2 with empty contents keeps the value", 2, "", 300, true, "Sample 42"},
  };
  for (const bool is_definition : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (is_definition ? " ATTDEF" : " ATTRIB"));
      AttributeRecord written = sample_attribute(DwgVersion::AC1032, is_definition);
      written.attribute_type = c.type;
      if (c.has_multiline) {
        written.mtext = sample_multiline();
        written.mtext->contents = c.contents;
      }
      BitWriter w = entity_writer(DwgVersion::AC1032);
      write_attribute(w, written, is_definition, c.annotative_size);
      w.bd(kSentinel);
      RecordStreams s = open_entity_record(w.finish_record(2), DwgVersion::AC1032);
      const AttributeRecord r = is_definition ? read_attribute_definition(s, StreamReaderKind::AC24, DwgVersion::AC1032)
                                              : read_attribute(s, StreamReaderKind::AC24, DwgVersion::AC1032);
      // The reader's result equals the written record except for the value, which the case fixes.
      AttributeRecord expected = written;
      expected.text.value = c.value;
      EXPECT_EQ(r, expected);
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
  }
}

// `read_embedded_mtext` on its own with column data, two column heights and no annotative flag;
// the whole `MTextData` must survive, and the sentinel and handle must follow.
TEST(AttributeReadersTest, EmbeddedTextWithColumns) {
  MTextData d = sample_multiline();
  d.annotative = 0;
  d.column_type = 2;
  d.column_count = 2;
  d.column_width = 9;
  d.column_gutter = 1;
  d.column_heights = {4, 5};
  BitWriter w = entity_writer(DwgVersion::AC1032);
  testing_support::write_embedded_mtext(w, d);
  w.bd(kSentinel).handle(5, 0x77);
  RecordStreams s = open_entity_record(w.finish_record(2), DwgVersion::AC1032);
  EXPECT_EQ(read_embedded_mtext(s, DwgVersion::AC1032), d);
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  EXPECT_EQ(read_handle_from_handle_stream(s), 0x77u);
}

// 0x90 is 128 plus 16, so it sets only `flag_bit4` and `flag_high`. 0x60 has only bits 32 and 64,
// which none of the six fields takes, so it splits to all zeros.
TEST(AttributeReadersTest, FlagSplit) {
  struct Case {
    std::uint8_t flags;
    AttributeFlags split;
  };
  for (const Case& c : {Case{0x00, {}}, Case{0x09, {1, 0, 0, 1, 0, 0}}, Case{0x90, {0, 0, 0, 0, 1, 1}},
                        Case{0x06, {0, 1, 1, 0, 0, 0}}, Case{0x80, {0, 0, 0, 0, 0, 1}},
                        Case{0xFF, {1, 1, 1, 1, 1, 1}}, Case{0x60, {}}}) {
    EXPECT_EQ(split_attribute_flags(c.flags), c.split) << int{c.flags};
  }
}

// The sample's style handle resolves through the text style lookups to "Romans". The value with
// two "\P" breaks counts three lines, and the read attribute type 1 is not kept, so it becomes 0.
TEST(AttributeReadersTest, BuildTheEntities) {
  NameLookups lookups;
  lookups.text_style_names[0x12] = "Romans";
  lookups.text_style_names[0x13] = "Arial";
  EntityCommon common;
  common.handle = 0x81;
  common.owner_handle = 0x80;
  common.layer = "TAGS";

  AttributeRecord record = sample_attribute(DwgVersion::AC1018, false);
  record.text.value = "one\\Ptwo\\Pthree";
  const Attrib a = build_attrib(record, lookups, common);
  EXPECT_EQ(a.get_common(), common);
  EXPECT_EQ(a.tag, "PART_NO");
  EXPECT_EQ(a.value, "one\\Ptwo\\Pthree");
  EXPECT_EQ(a.line_count, 3);
  EXPECT_EQ(a.style_name, "Romans");
  EXPECT_EQ(a.insertion_point, (Vector3D{1.5, 2.5, 5}));
  EXPECT_EQ(a.alignment_point, (Vector3D{3.5, 2.5, 5}));
  EXPECT_EQ(a.height, 2.5);
  EXPECT_EQ(a.rotation, 0.7);
  EXPECT_EQ(a.width_factor, 0.8);
  EXPECT_EQ(a.oblique_angle, 0.1);
  EXPECT_EQ(a.normal, (Vector3D{0.6, 0, 0.8}));
  EXPECT_EQ(a.horizontal_alignment, 1);
  EXPECT_EQ(a.vertical_alignment, 3);
  EXPECT_EQ(a.generation_flags, 2);
  EXPECT_EQ(a.field_length, 12);
  EXPECT_TRUE(a.invisible);
  EXPECT_TRUE(a.preset);
  EXPECT_FALSE(a.constant);
  EXPECT_FALSE(a.verify);
  EXPECT_FALSE(a.flag_bit_4);
  EXPECT_FALSE(a.flag_bit_7);
  EXPECT_TRUE(a.is_invisible());
  EXPECT_EQ(a.attribute_type, 0);
  EXPECT_FALSE(a.is_multiline);
  EXPECT_FALSE(a.mtext.has_value());

  // An empty value still counts one line. Alignments 0 and 0 drop the alignment point to (0, 0,
  // 0), and style handle 0, absent from the lookups, gives "Standard".
  AttributeRecord plain = record;
  plain.text.value.clear();
  plain.text.horizontal_alignment = 0;
  plain.text.vertical_alignment = 0;
  plain.text.style_handle = 0;
  const Attrib p = build_attrib(plain, lookups, {});
  EXPECT_EQ(p.line_count, 1);
  EXPECT_EQ(p.alignment_point, (Vector3D{0, 0, 0}));
  EXPECT_EQ(p.style_name, "Standard");
  plain.text.horizontal_alignment = 9;  // out of range, yet the record places the text by the point
  // The stored horizontal alignment is clamped to 0, yet the point is kept, because the decision
  // uses the value as read.
  const Attrib q = build_attrib(plain, lookups, {});
  EXPECT_EQ(q.horizontal_alignment, 0);
  EXPECT_EQ(q.alignment_point, (Vector3D{3.5, 2.5, 5}));

  struct TypeCase {
    std::uint8_t read;
    std::uint8_t kept;
    bool multiline;
  };
  // Only 2 and 4 survive as the attribute type, but every read type of 2 or more, 3 and 5
  // included, marks the entity multi-line.
  for (const TypeCase& c : {TypeCase{0, 0, false}, TypeCase{1, 0, false}, TypeCase{2, 2, true}, TypeCase{3, 0, true},
                            TypeCase{4, 4, true}, TypeCase{5, 0, true}}) {
    SCOPED_TRACE(int{c.read});
    AttributeRecord typed = record;
    typed.attribute_type = c.read;
    const Attrib t = build_attrib(typed, lookups, {});
    EXPECT_EQ(t.attribute_type, c.kept);
    EXPECT_EQ(t.is_multiline, c.multiline);
  }

  // A type 4 definition with a multi-line part. Its `MText` takes style handle 0x13 through the
  // same lookups, so the name is "Arial", and it gets default common data.
  AttributeRecord definition = sample_attribute(DwgVersion::AC1032, true);
  definition.attribute_type = 4;
  definition.mtext = sample_multiline();
  definition.text.value = definition.mtext->contents;
  const AttDef d = build_attdef(definition, lookups, common);
  EXPECT_EQ(d.get_common(), common);
  EXPECT_EQ(d.prompt, "Part number?");
  EXPECT_EQ(d.tag, "PART_NO");
  EXPECT_EQ(d.value, "first\\Psecond");
  EXPECT_EQ(d.line_count, 2);
  EXPECT_EQ(d.attribute_type, 4);
  EXPECT_TRUE(d.is_multiline);
  EXPECT_TRUE(d.lock_position);
  ASSERT_TRUE(d.mtext.has_value());
  EXPECT_EQ(d.mtext->get_common(), EntityCommon{});  // the text part has no record of its own
  EXPECT_EQ(d.mtext->contents, "first\\Psecond");
  EXPECT_EQ(d.mtext->style_name, "Arial");
  EXPECT_EQ(d.mtext->attachment, 7);
  EXPECT_EQ(d.mtext->rect_height, 4.0);
  EXPECT_TRUE(d.mtext->annotative);
}

// Each cut of the record must read without going past the data. Column heights never exceed the
// two written, whatever count a cut leaves. At cut 0 everything is zero or empty, except that
// versions before AC1032 keep the default attribute type 1 because they never read one.
TEST(AttributeReadersTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    for (const bool is_definition : {false, true}) {
      SCOPED_TRACE(testing::Message() << version_name(v) << (is_definition ? " ATTDEF" : " ATTRIB"));
      AttributeRecord written = sample_attribute(v, is_definition);
      if (v == DwgVersion::AC1032) {
        written.attribute_type = 2;
        written.mtext = sample_multiline();
        written.mtext->annotative = 0;
        written.mtext->column_type = 2;
        written.mtext->column_count = 2;
        written.mtext->column_heights = {4, 5};
      }
      BitWriter w = entity_writer(v);
      write_attribute(w, written, is_definition, 5);
      testing_support::for_each_cut(w.finish_record(2), v, [&](RecordStreams& s, std::size_t cut) {
        const AttributeRecord r = is_definition ? read_attribute_definition(s, kind_of(v), v)
                                                : read_attribute(s, kind_of(v), v);
        if (r.mtext) {
          EXPECT_LE(r.mtext->column_heights.size(), 2u);
        }
        if (cut == 0) {
          EXPECT_EQ(r.tag, "");
          EXPECT_EQ(r.text.value, "");
          EXPECT_EQ(r.flags, 0);
          EXPECT_EQ(r.attribute_type, v == DwgVersion::AC1032 ? 0 : 1);
          EXPECT_FALSE(r.mtext.has_value());
          EXPECT_EQ(r.text.style_handle, 0u);
        }
      });
    }
  }
}

}  // namespace
}  // namespace quillmar
