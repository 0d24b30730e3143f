/*
 * Checks that embedded entities are cut from the enclosing bit stream with zero padding. It checks
 * that they decode into the right kind by the low 16 bits of their type, with default common data,
 * and stay undecoded when no reader is known. It also checks that sweep options are read in their
 * fixed order. The `decode` helper passes every bit the writer produced.
 */
#include "io/dwg/embedded_entity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bit_writer.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

std::optional<EmbeddedEntity> decode(std::uint32_t type, const BitWriter& w, DwgVersion version) {
  const auto bytes = w.data_bytes();
  return read_embedded_entity(type, static_cast<std::uint64_t>(w.bit_position()), bytes,
                              stream_reader_kind_for_version(version).value(), version);
}

TEST(EmbeddedEntity, NoneForZeroTypeOrZeroBits) {
  BitWriter w(DwgVersion::AC1018);
  w.bd3({1, 2, 3}).bd3({4, 5, 6}).bt(0).be({0, 0, 1});
  // A zero bit count or a zero type gives none, even over valid line data.
  EXPECT_FALSE(read_embedded_entity(19, 0, w.data_bytes(), StreamReaderKind::AC18, DwgVersion::AC1018));
  EXPECT_FALSE(read_embedded_entity(0, 200, w.data_bytes(), StreamReaderKind::AC18, DwgVersion::AC1018));

  // A count of 0 reads nothing; a type of 0 still takes its bits.
  BitReader in = BitReader::from_bytes(w.data_bytes(), DwgVersion::AC1018);
  EXPECT_FALSE(read_embedded_entity_bits(in, 19, 0, StreamReaderKind::AC18, DwgVersion::AC1018));
  EXPECT_EQ(in.bit_position(), 0);
  EXPECT_FALSE(read_embedded_entity_bits(in, 0, 13, StreamReaderKind::AC18, DwgVersion::AC1018));
  // The refused type 0 still took its 13 bits.
  EXPECT_EQ(in.bit_position(), 13);
}

TEST(EmbeddedEntity, ThirteenBitsTakeTwoBytesWithZeroTail) {
  BitWriter w;
  w.bits(0xFFFF, 16);
  BitReader in = BitReader::from_bytes(w.data_bytes(), DwgVersion::AC1015);
  in.read_bits(1);  // not byte aligned
  // After one skipped bit, 13 bits follow: eight ones make 0xFF, five ones shifted into the top
  // make 0xF8, and the reader ends at 1 + 13 = 14.
  const auto e = read_embedded_entity_bits(in, 1, 13, StreamReaderKind::AC15, DwgVersion::AC1015);
  ASSERT_TRUE(e);
  const auto& unknown = std::get<EmbeddedEntity::Unknown>(e->value);
  EXPECT_EQ(unknown.bytes, (std::vector<std::uint8_t>{0xFF, 0xF8}));
  EXPECT_EQ(unknown.bit_count, 13u);
  EXPECT_EQ(unknown.type_code, 1u);
  EXPECT_EQ(in.bit_position(), 14);

  // Bits past the end read as zeros.
  BitReader short_in = BitReader::from_bytes(std::vector<std::uint8_t>{0xAB}, DwgVersion::AC1015);
  // Reading 24 bits from one byte returns the two missing bytes as zeros.
  const auto cut = read_embedded_entity_bits(short_in, 7, 24, StreamReaderKind::AC15, DwgVersion::AC1015);
  EXPECT_EQ(std::get<EmbeddedEntity::Unknown>(cut->value).bytes, (std::vector<std::uint8_t>{0xAB, 0, 0}));
}

TEST(EmbeddedEntity, LineOfR2010HasSixBdThenBtBe) {
  BitWriter w(DwgVersion::AC1024);
  w.bd(1).bd(2).bd(3).bd(4).bd(5).bd(6).bt(2.5).be({0, 1, 0});
  // 65536 + 19 has the same low 16 bits as 19.
  for (std::uint32_t type : {19u, 65536u + 19u}) {
    const auto e = decode(type, w, DwgVersion::AC1024);
    ASSERT_TRUE(e);
    const auto& line = std::get<Line>(e->value);
    EXPECT_EQ(line.start_point, (Vector3D{1, 2, 3}));
    EXPECT_EQ(line.end_point, (Vector3D{4, 5, 6}));
    EXPECT_EQ(line.thickness, 2.5);
    EXPECT_EQ(line.normal, (Vector3D{0, 1, 0}));
    // The entity keeps the default common data: layer "0" and handle 0.
    EXPECT_EQ(line.get_common().layer, "0");
    EXPECT_EQ(line.get_common().handle, 0u);
  }
}

TEST(EmbeddedEntity, LwPolylineOfR2004ReadsRawPoints) {
  BitWriter w(DwgVersion::AC1018);
  // The data is a BS 0, a BL count of 3, then three points written as raw RD pairs.
  w.bs(0).bl(3).rd(1).rd(2).rd(3).rd(4).rd(5).rd(6);
  const auto e = decode(77, w, DwgVersion::AC1018);
  ASSERT_TRUE(e);
  const auto& p = std::get<LwPolyline>(e->value);
  ASSERT_EQ(p.vertices.size(), 3u);
  EXPECT_EQ(p.vertices[1].location, (Vector2D{3, 4}));
  EXPECT_EQ(p.vertices[2].location, (Vector2D{5, 6}));
}

TEST(EmbeddedEntity, RayDirectionNormalisedUnlessZero) {
  BitWriter w;
  w.bd3({1, 1, 1}).bd3({0, 0, 2});
  // (0, 0, 2) is scaled to unit length, while a zero direction is left as it is.
  EXPECT_EQ(std::get<Ray>(decode(40, w, DwgVersion::AC1015)->value).direction, (Vector3D{0, 0, 1}));
  BitWriter zero;
  zero.bd3({1, 1, 1}).bd3({0, 0, 0});
  EXPECT_EQ(std::get<XLine>(decode(41, zero, DwgVersion::AC1015)->value).direction, (Vector3D{0, 0, 0}));
}

TEST(EmbeddedEntity, KindsAndUnknownTypes) {
  BitWriter w(DwgVersion::AC1015);
  // One bit string is decoded as several types, and only the resulting kind is checked.
  w.bd3({1, 2, 3}).bd(4).bt(0).be({0, 0, 1}).bd(0.5).bd(1.5);
  EXPECT_TRUE(std::holds_alternative<Arc>(decode(17, w, DwgVersion::AC1015)->value));
  EXPECT_TRUE(std::holds_alternative<Circle>(decode(18, w, DwgVersion::AC1015)->value));
  EXPECT_TRUE(std::holds_alternative<Point>(decode(27, w, DwgVersion::AC1015)->value));
  EXPECT_TRUE(std::holds_alternative<Ellipse>(decode(35, w, DwgVersion::AC1015)->value));
  EXPECT_TRUE(std::holds_alternative<Spline>(decode(36, w, DwgVersion::AC1015)->value));
  // Type 1 has no reader, so all the written bytes and the bit count are kept.
  const auto text = decode(1, w, DwgVersion::AC1015);
  const auto& unknown = std::get<EmbeddedEntity::Unknown>(text->value);
  EXPECT_EQ(unknown.type_code, 1u);
  EXPECT_EQ(unknown.bit_count, static_cast<std::uint64_t>(w.bit_position()));
  EXPECT_EQ(unknown.bytes, w.data_bytes());

  // A longer byte string is cut to the bit count; a shorter one is read as far as it goes.
  const auto cut = read_embedded_entity(1, 8, {1, 2, 3}, StreamReaderKind::AC15, DwgVersion::AC1015);
  EXPECT_EQ(std::get<EmbeddedEntity::Unknown>(cut->value).bytes, (std::vector<std::uint8_t>{1}));
  const auto shorter = read_embedded_entity(18, 4000, {}, StreamReaderKind::AC15, DwgVersion::AC1015);
  // An empty byte string still yields a circle, here with radius 0.
  EXPECT_EQ(std::get<Circle>(shorter->value).radius, 0.0);
}

TEST(EmbeddedEntity, SweepOptionsReadOrder) {
  BitWriter w(DwgVersion::AC1027);
  for (int i = 1; i <= 6; ++i) w.bd(i);
  w.b(true).bs(7).bs(8).b(true).b(false).b(true).b(false).b(true).bd3({9, 10, 11});
  // 32 BD holding 100 to 131 fill the two matrices. 101 at m[0][1] and 104 at m[1][0] show the row
  // order, and 131 lands in the path matrix at m[3][3].
  for (int i = 0; i < 32; ++i) w.bd(100 + i);
  // A trailing BS that must be the next value once the options have been read.
  w.bs(0x1234);
  RecordStreams s;
  s.main = BitReader::from_bytes(w.data_bytes(), DwgVersion::AC1027);
  const SweepOptions o = read_sweep_options(s);
  EXPECT_EQ(o.draft_angle, 1);
  EXPECT_EQ(o.align_angle, 6);
  EXPECT_TRUE(o.solid);
  EXPECT_EQ(o.sweep_alignment, 7);
  EXPECT_EQ(o.second_option, 8);
  EXPECT_TRUE(o.align_start);
  EXPECT_FALSE(o.bank);
  EXPECT_TRUE(o.base_point_set);
  EXPECT_FALSE(o.sweep_transform_computed);
  EXPECT_TRUE(o.path_transform_computed);
  EXPECT_EQ(o.reference_vector, (Vector3D{9, 10, 11}));
  EXPECT_EQ(o.sweep_entity_transform.m[0][1], 101);
  EXPECT_EQ(o.sweep_entity_transform.m[1][0], 104);
  EXPECT_EQ(o.path_entity_transform.m[3][3], 131);
  EXPECT_EQ(s.main.read_bit_short(), 0x1234);
}

}  // namespace
}  // namespace quillmar
