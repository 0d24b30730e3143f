/*
 * Tests read_mleader_style on records built bit by bit. mleader_style writes every field in record
 * order with the codes from a Codes value, then a BD of 4321.25 after the last field. Each test
 * reads that value back to confirm the reader consumed exactly the fields of its version.
 * FieldsByVersion runs the default codes through every version. CodesOutsideTheirRanges feeds
 * stray codes at AC1032. LineWeightFromTheLow16Bits maps stored BL weights to LineWeight values.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/mleader_style_reader.hpp"

#include <gtest/gtest.h>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

// The codes the tests vary. The defaults are all in range: -2 is the by-block line weight, and 9
// for the bottom and top directions is what FieldsByVersion expects back from R2010 on.
struct Codes {
  std::uint16_t content_type = 2;
  std::uint16_t multileader_order = 1;
  std::uint16_t leader_order = 0;
  std::uint16_t leader_type = 1;
  std::int32_t line_weight = -2;
  std::uint16_t left_attachment = 1;
  std::uint16_t right_attachment = 6;
  std::uint16_t angle_type = 1;
  std::uint16_t alignment = 0;
  std::uint16_t connection = 0;
  std::uint16_t direction = 0;
  std::uint16_t bottom = 9;
  std::uint16_t top = 9;
};

// Writes fields in the order the reader expects. The version BS 2 comes first only from AC1024;
// the three directions come from AC1024 and the flag from AC1027. The arrowhead and block-content
// handles are written as 0, which the reader turns into absent values.
testing_support::WrittenRecord mleader_style(DwgVersion v, const Codes& c) {
  BitWriter w = testing_support::object_writer(v, 0x2AF);
  if (v >= DwgVersion::AC1024) w.bs(2);
  w.bs(c.content_type).bs(c.multileader_order).bs(c.leader_order).bl(2).bd(0).bd(0);
  w.bs(c.leader_type).cmc(Color::by_block()).handle(5, 0x14).bl(c.line_weight);
  w.b(true).bd(2.0).b(true).bd(0.36);
  w.text("Standard").handle(5, 0).bd(4.0).text("").handle(5, 0x11);
  w.bs(c.left_attachment).bs(c.right_attachment).bs(c.angle_type).bs(c.alignment).cmc(Color::by_block()).bd(4.0);
  w.b(false).b(false).bd(4.0);
  w.handle(5, 0).cmc(Color::by_block()).bd(1).bd(1).bd(1).b(true).bd(0).b(true).bs(c.connection);
  w.bd(1).b(false).b(false).bd(0.125);
  if (v >= DwgVersion::AC1024) w.bs(c.direction).bs(c.bottom).bs(c.top);
  if (v >= DwgVersion::AC1027) w.b(true);
  // The value after the record's fields; it only reads back as 4321.25 if the reader stopped right
  // after the last field of that version.
  w.bd(4321.25);
  return w.finish_record(500);
}

// Default codes for each version; the stored line weight -2 must come back as the by-block weight,
// and the handles 0x14 and 0x11 as present values.
TEST(MLeaderStyleReaderTest, FieldsByVersion) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    RecordStreams s = testing_support::open_object_record(mleader_style(v, {}), v);
    const MLeaderStyle m = read_mleader_style(s, testing_support::kind_of(v), v);
    EXPECT_EQ(s.main.read_bit_double(), 4321.25);
    EXPECT_EQ(m.content_type, 2);
    EXPECT_EQ(m.max_leader_points, 2);
    EXPECT_EQ(m.leader_linetype_handle, Handle{0x14});
    EXPECT_EQ(m.leader_line_weight, LineWeight::by_block());
    EXPECT_EQ(m.landing_gap, 2.0);
    EXPECT_EQ(m.dogleg_length, 0.36);
    EXPECT_EQ(m.description, "Standard");
    EXPECT_FALSE(m.arrow_head_block_handle.has_value());
    EXPECT_EQ(m.text_style_handle, Handle{0x11});
    EXPECT_EQ(m.text_height, 4.0);
    EXPECT_FALSE(m.block_content_handle.has_value());
    EXPECT_EQ(m.block_content_scale, (Vector3D{1, 1, 1}));
    EXPECT_EQ(m.break_gap_size, 0.125);
    // Attachment directions only from R2010, the extra flag only from R2013.
    EXPECT_EQ(m.bottom_text_attachment_direction, v >= DwgVersion::AC1024 ? 9 : 0);
    EXPECT_EQ(m.extra_flag, v >= DwgVersion::AC1027);
  }
}

// Stray codes and what the reader makes of them. content_type 5 becomes 2, leader_type 7 becomes
// 1, left attachment 11 becomes 1 and alignment 3 becomes 0. Bottom 11 and top 0xFFFF both become
// 1, and both orders of 2 become 0. Connection and direction 1, right attachment 10, angle type 2
// and line weight 50 are kept.
TEST(MLeaderStyleReaderTest, CodesOutsideTheirRanges) {
  Codes c;
  c.content_type = 5;
  c.multileader_order = 2;
  c.leader_order = 2;
  c.leader_type = 7;
  c.line_weight = 50;
  c.left_attachment = 11;
  c.right_attachment = 10;
  c.angle_type = 2;
  c.alignment = 3;
  c.connection = 1;
  c.direction = 1;
  c.bottom = 11;
  c.top = 0xFFFF;
  // AC1032 so that the three attachment directions and the final flag are all in the record.
  RecordStreams s = testing_support::open_object_record(mleader_style(DwgVersion::AC1032, c), DwgVersion::AC1032);
  const MLeaderStyle m = read_mleader_style(s, StreamReaderKind::AC24, DwgVersion::AC1032);
  EXPECT_EQ(m.content_type, 2);
  EXPECT_EQ(m.draw_multileader_order, 0);
  EXPECT_EQ(m.draw_leader_order, 0);
  EXPECT_EQ(m.leader_line_type, 1);
  EXPECT_EQ(m.leader_line_weight, LineWeight::of(50));
  EXPECT_EQ(m.text_left_attachment, 1);
  EXPECT_EQ(m.text_right_attachment, 10);
  EXPECT_EQ(m.text_angle_type, 2);
  EXPECT_EQ(m.text_alignment_type, 0);
  EXPECT_EQ(m.block_content_connection_type, 1);
  EXPECT_EQ(m.text_attachment_direction, 1);
  EXPECT_EQ(m.bottom_text_attachment_direction, 1);
  EXPECT_EQ(m.top_text_attachment_direction, 1);
}

// Only the low 16 bits of the BL count. For example, 0x1FFFE keeps 0xFFFE, which as a signed
// 16-bit value is -2, the same by-block weight as a stored -2. -1 gives by layer and -3 the
// default weight.
TEST(MLeaderStyleReaderTest, LineWeightFromTheLow16Bits) {
  struct Case {
    std::int32_t stored;
    LineWeight weight;
  };
  for (const Case c : {Case{-1, LineWeight::by_layer()}, Case{-2, LineWeight::by_block()},
                       Case{-3, LineWeight::default_weight()}, Case{0, LineWeight::of(0)},
                       Case{211, LineWeight::of(211)}, Case{0x1FFFE, LineWeight::by_block()}}) {
    Codes codes;
    codes.line_weight = c.stored;
    // AC1018 records carry none of the R2010 fields, so only the line weight varies between cases.
    RecordStreams s = testing_support::open_object_record(mleader_style(DwgVersion::AC1018, codes), DwgVersion::AC1018);
    EXPECT_EQ(read_mleader_style(s, StreamReaderKind::AC18, DwgVersion::AC1018).leader_line_weight, c.weight)
        << c.stored;
  }
}

}  // namespace
}  // namespace quillmar
