/*
 * Checks BitReader by writing values with the test BitWriter and reading them back, comparing both
 * the values and the final bit positions. The main round-trip test runs every data code in five
 * stream generations and at all eight bit alignments. The smaller tests fix single rules with
 * hand-made bytes: two-bit prefix forms, bytes that replace part of a default double,
 * version-dependent object types, extrusions and thicknesses, handle codes, texts in place or in a
 * string stream, and colour decoding. Further tests cover reads past the end, which yield zeros,
 * seeks, count checks, copies that share one buffer, and the mapping from versions to reader
 * kinds.
 */
#include "io/dwg/dwg_stream_readers/bit_reader.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bit_writer.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

// Each int is cut to its low 8 bits by the cast, so the tables can be written as plain int
// literals such as 0xFE.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (const int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// The reader gets the writer's version so that it parses the same generation's forms the writer
// produced.
BitReader reader_of(const BitWriter& w) { return BitReader::from_bytes(w.data_bytes(), w.version()); }

// Compares bit patterns rather than values, so -0.0 differs from 0.0 and a NaN equals itself,
// neither of which holds for ==.
std::uint64_t image(double d) { return std::bit_cast<std::uint64_t>(d); }

// One version of each stream generation.
const DwgVersion kGenerations[] = {DwgVersion::AC1014, DwgVersion::AC1015, DwgVersion::AC1018, DwgVersion::AC1021,
                                   DwgVersion::AC1024};

// Includes -0.0, a denormal, infinity and NaN because their bit patterns are easy to lose in a
// short form or a default comparison.
const double kDoubles[] = {0.0, -0.0, 1.0, -1.0, 2.5, 1e300, -1e-300, std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
// 0 and 256 have the two-bit short BS forms, 1 and 255 fit the one-byte form (see the prefix test
// below), and the rest need the full 16 bits.
const std::uint16_t kShorts[] = {0, 1, 255, 256, 257, 0x7FFF, 0x8000, 0xFFFF};
// 0 takes the prefix-only form and 1 and 255 the one-byte form; -1 and the two extremes need all
// four bytes.
const std::int32_t kLongs[] = {0, 1, 255, 256, -1, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()};
// The values need from zero up to seven bytes; (1 << 56) - 1 is seven 0xFF bytes.
const std::uint64_t kLongLongs[] = {0, 1, 0xFF, 0x100, 0x123456789ABCull, (1ull << 56) - 1};
// On AC1024 a prefix and one byte carry 0x1F0 plus that byte (see ObjectTypeFormDependsOnVersion).
// 0x1F0 and 0x2EF are the two edges of that form, and 0x2F0 is the first value past it.
const std::uint16_t kObjectTypes[] = {0, 0xFF, 0x100, 0x1F0, 0x1F5, 0x2EF, 0x2F0, 0xFFFF};
// Pairs of (code, value); 0x100000000 needs five value bytes and the all-ones value needs eight.
const std::pair<std::uint8_t, std::uint64_t> kAbsoluteHandles[] = {
    {0, 0}, {3, 0x1F}, {4, 0x1234}, {5, 0xFFFFFFFFFFFFFFFFull}, {2, 0x100000000ull}};
// {0, 0, 1} is the value that the R2000 single-bit form stands for; the other two must be written
// in full.
const Vector3D kExtrusions[] = {{0, 0, 1}, {1, 2, 3}, {0, 0, -1}};

// RGB is added only from AC1018 on. Before that a CMC colour is an index alone: a past-the-end
// read gives ByBlock there but RGB black from AC1018 (see ReadsPastTheEndGiveZeros).
std::vector<Color> colours_of(DwgVersion v) {
  std::vector<Color> colours = {Color::by_block(), Color::by_layer(), Color::none(), Color::index(1),
                                Color::index(255)};
  if (v >= DwgVersion::AC1018) colours.push_back(Color::rgb(255, 128, 0));
  return colours;
}

// Every data code written and read back, in every generation and at every bit alignment.
TEST(BitReaderTest, EveryDataCodeReadsBackInEveryGeneration) {
  // Eight offsets shift every later value through each bit alignment within a byte, which
  // exercises reads that straddle byte boundaries.
  for (const DwgVersion v : kGenerations) {
    for (unsigned offset = 0; offset < 8; ++offset) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " offset " << offset);
      BitWriter w(v);
      // Writes the low `offset` bits of 0x55 as padding; offset 0 writes none.
      w.bits(0x55, offset);
      // rl(0x80000000) and rl(0xFFFFFFFF) come back as INT32_MIN and -1 because read_raw_long
      // returns a signed value.
      w.b(true).b(false).bb(0).bb(3).rc(0).rc(0xFF).rs(0x1234).rs(0xFFFF).rl(0x80000000u).rl(0xFFFFFFFFu);
      for (const double d : kDoubles) w.rd(d);
      w.raw_bytes(bytes({1, 2, 0xFE}));
      for (const auto s : kShorts) w.bs(s);
      for (const auto l : kLongs) w.bl(l);
      for (const auto ll : kLongLongs) w.bll(ll);
      for (const double d : kDoubles) w.bd(d);
      // Each value is written three times: against the default 1.0, against itself, so the default
      // matches, and against 123.25. This covers the matching form and the forms that replace
      // bytes.
      for (const double d : kDoubles) w.dd(d, 1.0).dd(d, d).dd(d, 123.25);
      w.rd2({1.5, -2.5}).bd2({0.0, 1.0}).bd3({3.0, 0.0, -4.0});
      for (const auto& e : kExtrusions) w.be(e);
      w.bt(0.0).bt(3.5);
      for (const auto t : kObjectTypes) w.ot(t);
      for (const auto& [code, value] : kAbsoluteHandles) w.h(code, value);
      // Relative codes, resolved against 0x1000 when read: 6 gives +1, 8 gives -1, 0xA gives +0x10
      // and 0xC gives -0x10.
      w.h(6, 0).h(8, 0).h(0xA, 0x10).h(0xC, 0x10);
      // Written into the main stream, where read_text takes texts in every generation here because
      // no string stream has been located.
      w.text_in_place("").text_in_place("abc");
      for (const Color c : colours_of(v)) w.cmc(c).enc(c);
      // If any earlier read consumed a wrong number of bits, this bit and the position check below
      // would fail.
      w.b(true);  // the sentinel bit after the last value

      BitReader r = reader_of(w);
      // Only the low `offset` bits come back; for offset 3 that is 0x55 & 7 = 5.
      EXPECT_EQ(r.read_bits(offset), 0x55u & ((1u << offset) - 1));
      EXPECT_TRUE(r.read_bit());
      EXPECT_FALSE(r.read_bit());
      EXPECT_EQ(r.read_bb(), 0);
      EXPECT_EQ(r.read_bb(), 3);
      EXPECT_EQ(r.read_raw_char(), 0);
      EXPECT_EQ(r.read_raw_char(), 0xFF);
      EXPECT_EQ(r.read_raw_short(), 0x1234);
      EXPECT_EQ(r.read_raw_short(), 0xFFFF);
      EXPECT_EQ(r.read_raw_long(), std::numeric_limits<std::int32_t>::min());
      EXPECT_EQ(r.read_raw_long(), -1);
      for (const double d : kDoubles) EXPECT_EQ(image(r.read_raw_double()), image(d));
      EXPECT_EQ(r.read_raw_bytes(3), bytes({1, 2, 0xFE}));
      for (const auto s : kShorts) EXPECT_EQ(r.read_bit_short(), s);
      for (const auto l : kLongs) EXPECT_EQ(r.read_bit_long(), l);
      for (const auto ll : kLongLongs) EXPECT_EQ(r.read_bit_long_long(), ll);
      for (const double d : kDoubles) {
        // BD stores -0.0 in full and NaN as it is; only +0.0 and 1.0 have short forms.
        EXPECT_EQ(image(r.read_bit_double()), image(d));
      }
      // The default passed on reading must equal the one used in writing; each value must still
      // come back bit for bit, whether it was stored as "same as default" or with bytes replaced.
      for (const double d : kDoubles) {
        EXPECT_EQ(image(r.read_bit_double_with_default(1.0)), image(d));
        EXPECT_EQ(image(r.read_bit_double_with_default(d)), image(d));
        EXPECT_EQ(image(r.read_bit_double_with_default(123.25)), image(d));
      }
      EXPECT_EQ(r.read_2rd(), (Vector2D{1.5, -2.5}));
      EXPECT_EQ(r.read_2bd(), (Vector2D{0.0, 1.0}));
      EXPECT_EQ(r.read_3bd(), (Vector3D{3.0, 0.0, -4.0}));
      for (const auto& e : kExtrusions) EXPECT_EQ(r.read_bit_extrusion(), e);
      EXPECT_EQ(r.read_bit_thickness(), 0.0);
      EXPECT_EQ(r.read_bit_thickness(), 3.5);
      for (const auto t : kObjectTypes) EXPECT_EQ(r.read_object_type(), t);
      for (const auto& [code, value] : kAbsoluteHandles) {
        // The reference 0x77 plays no part for codes 0 to 5: the stored value comes back with its
        // code.
        EXPECT_EQ(r.read_handle_reference_with_code(0x77), (HandleReference{value, code}));
      }
      // Resolves the four relative codes written above: 0x1000 + 1, 0x1000 - 1, 0x1000 + 0x10 and
      // 0x1000 - 0x10.
      EXPECT_EQ(r.read_handle_reference(0x1000), 0x1001u);
      EXPECT_EQ(r.read_handle_reference(0x1000), 0x0FFFu);
      EXPECT_EQ(r.read_handle_reference(0x1000), 0x1010u);
      EXPECT_EQ(r.read_handle_reference(0x1000), 0x0FF0u);
      EXPECT_EQ(r.read_text(), "");
      EXPECT_EQ(r.read_text(), "abc");
      for (const Color c : colours_of(v)) {
        EXPECT_EQ(r.read_cmc_colour(), c);
        // A colour written without transparency or by-reference flag reads back with transparency
        // 0 and flag false.
        EXPECT_EQ(r.read_enc_colour(), (EncColour{c, 0, false}));
      }
      EXPECT_TRUE(r.read_bit());
      // Equal positions show that the reader consumed exactly the bits the writer produced.
      EXPECT_EQ(r.bit_position(), w.bit_position());
    }
  }
}

// Hand-made bytes, read MSB first: the first two bits are the prefix. For example BS 01 FF is 0b01
// followed by eight 1 bits, giving 255. BL 00 is followed by four 0xFF bytes, giving -1.
TEST(BitReaderTest, PrefixFormsGiveTheirFixedValues) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    // A captureless lambda converts to this function pointer. Results are widened to double so
    // that one table covers shorts, longs and doubles; 256 and -1 are exact in a double.
    double (*read)(BitReader&);
    double expected;
  };
  auto bs = [](BitReader& r) { return double(r.read_bit_short()); };
  auto bl = [](BitReader& r) { return double(r.read_bit_long()); };
  auto bd = [](BitReader& r) { return r.read_bit_double(); };
  const Case cases[] = {
      {"BS 10", bytes({0b10000000}), bs, 0},
      {"BS 11", bytes({0b11000000}), bs, 256},
      {"BS 01 FF", bytes({0b01111111, 0b11000000}), bs, 255},
      {"BL 11", bytes({0b11000000}), bl, 0},
      {"BL 10", bytes({0b10000000}), bl, 0},
      {"BL 00 FF FF FF FF", bytes({0b00111111, 0xFF, 0xFF, 0xFF, 0b11000000}), bl, -1},
      {"BL 01 FF", bytes({0b01111111, 0b11000000}), bl, 255},
      {"BD 01", bytes({0b01000000}), bd, 1.0},
      {"BD 10", bytes({0b10000000}), bd, 0.0},
      {"BD 11", bytes({0b11000000}), bd, 0.0},
  };
  for (const auto& c : cases) {
    BitReader r = BitReader::from_bytes(c.data, DwgVersion::AC1015);
    EXPECT_EQ(c.read(r), c.expected) << c.name;
  }
}

TEST(BitReaderTest, DefaultDoubleReplacesBytesOfTheDefault) {
  // Prefix 10, then 11 22 33 44 55 66: bytes 4 and 5 first, then bytes 0 to 3.
  BitWriter w;
  w.bb(2).raw_bytes(bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
  w.bb(1).raw_bytes(bytes({0xAA, 0xBB, 0xCC, 0xDD}));
  BitReader r = reader_of(w);
  // 1.0 is 0x3FF0000000000000, whose little-endian bytes are 00 00 00 00 00 00 F0 3F. Prefix 10
  // puts 11 22 into bytes 4 and 5 and 33 44 55 66 into bytes 0 to 3, which gives
  // 0x3FF0221166554433.
  EXPECT_EQ(image(r.read_bit_double_with_default(1.0)), 0x3FF0221166554433ull);
  // Prefix 01 replaces only bytes 0 to 3 with AA BB CC DD, leaving F0 3F on top:
  // 0x3FF00000DDCCBBAA.
  EXPECT_EQ(image(r.read_bit_double_with_default(1.0)), 0x3FF00000DDCCBBAAull);
}

TEST(BitReaderTest, ObjectTypeFormDependsOnVersion) {
  BitWriter w;
  w.bb(1).rc(5);
  // The same bits 01 00000101 mean 0x1F0 + 5 on AC1024.
  EXPECT_EQ(BitReader::from_bytes(w.data_bytes(), DwgVersion::AC1024).read_object_type(), 0x1F5);
  // On AC1021 they are a BS in its one-byte form, so the value is plain 5.
  EXPECT_EQ(BitReader::from_bytes(w.data_bytes(), DwgVersion::AC1021).read_object_type(), 5);
  BitWriter rs;
  rs.bb(3).rs(0x1234);
  // Prefix 3 is followed by a raw short here, read as 0x1234.
  EXPECT_EQ(BitReader::from_bytes(rs.data_bytes(), DwgVersion::AC1027).read_object_type(), 0x1234);
}

TEST(BitReaderTest, HandleReferenceCodes) {
  struct Case {
    std::vector<std::uint8_t> data;
    Handle reference;
    HandleReference expected;
    std::int64_t bits_read;
  };
  // The high nibble of the first byte is the code and the low nibble a byte count. Codes 6 and 8
  // read no bytes, and 7, 9 and 0xF give zero after only 8 bits.
  const Case cases[] = {
      {bytes({0x6F, 0xEE}), 0x1000, {0x1001, 0}, 8},  // no bytes read whatever the counter
      {bytes({0x83}), 0x1000, {0x0FFF, 0}, 8},
      {bytes({0xA1, 0x10}), 0x1000, {0x1010, 0}, 16},
      {bytes({0xC1, 0x10}), 0x1000, {0x0FF0, 0}, 16},
      {bytes({0x51, 0x2C}), 0x1000, {0x2C, 5}, 16},
      {bytes({0x12, 0x01, 0x02}), 0x1000, {0x0102, 0}, 24},
      {bytes({0x70}), 0x1000, {0, 0}, 8},
      {bytes({0x92, 0x01, 0x02}), 0x1000, {0, 0}, 8},
      {bytes({0xF1, 0x01}), 0x1000, {0, 0}, 8},
      {bytes({0x80}), 0, {0xFFFFFFFFFFFFFFFFull, 0}, 8},  // unsigned arithmetic wraps
      {bytes({0x60}), 0xFFFFFFFFFFFFFFFFull, {0, 0}, 8},
      // A counter above 8 reads 8 bytes and leaves the rest.
      {bytes({0x4A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0, {0x0102030405060708ull, 4}, 72},
  };
  for (const auto& c : cases) {
    BitReader r = BitReader::from_bytes(c.data, DwgVersion::AC1015);
    EXPECT_EQ(r.read_handle_reference_with_code(c.reference), c.expected) << int(c.data[0]);
    EXPECT_EQ(r.bit_position(), c.bits_read) << int(c.data[0]);
  }
  BitReader r = BitReader::from_bytes(bytes({1, 2, 3}), DwgVersion::AC1015);
  // A count of 0 reads nothing and returns 0; a count of 2 gives the bytes 1 and 2 big-endian,
  // 0x0102.
  EXPECT_EQ(r.read_big_endian_bytes(0), 0u);
  EXPECT_EQ(r.read_big_endian_bytes(2), 0x0102u);
}

TEST(BitReaderTest, ExtrusionAndThicknessFormsDependOnVersion) {
  BitWriter w(DwgVersion::AC1015);
  w.b(true).b(false);
  BitReader r2000 = reader_of(w);
  // On R2000 a 1 bit alone stands for (0, 0, 1); the following 0 bit is left unread, as the
  // position of 1 shows.
  EXPECT_EQ(r2000.read_bit_extrusion(), (Vector3D{0, 0, 1}));
  EXPECT_EQ(r2000.bit_position(), 1);

  // R14 always reads three BD: bits 1 0 are not a flag but the first prefix.
  BitWriter r14(DwgVersion::AC1014);
  // 2.0 takes the full BD form, while 0.0 and 1.0 take the short prefixes. The last bd is the
  // thickness, read on R14 as a plain BD with no flag bit.
  r14.bd(2.0).bd(0.0).bd(1.0).bd(0.0);
  BitReader r = reader_of(r14);
  EXPECT_EQ(r.read_bit_extrusion(), (Vector3D{2.0, 0.0, 1.0}));
  EXPECT_EQ(r.read_bit_thickness(), 0.0);
  // The equal positions show that the extrusion and the thickness consumed every bit written.
  EXPECT_EQ(r.bit_position(), r14.bit_position());
}

TEST(BitReaderTest, EightBitTexts) {
  BitWriter w(DwgVersion::AC1018);
  // BS 0 takes 2 bits and BS 0xFFFF takes 2 + 16 = 18, which the position checks below confirm.
  w.bs(0).bs(0xFFFF);  // 0 and -1: empty, nothing more read
  // A leading EF BB BF is dropped, leaving "A".
  w.tv_bytes(bytes({0xEF, 0xBB, 0xBF, 0x41}));
  // A zero byte inside the text is dropped: "AB".
  w.tv_bytes(bytes({0x41, 0x00, 0x42}));
  // Both the byte E9, decoded by the reader's default encoding, and the escape \U+00E9 become é.
  // So 8-bit texts are unescaped, unlike the Unicode texts further down.
  w.tv_bytes(bytes({0xE9, '\\', 'U', '+', '0', '0', 'E', '9'}));
  // With a leading FF FE the result is "A" alone: neither those bytes nor the zero byte appear.
  w.tv_bytes(bytes({0xFF, 0xFE, 0x41, 0x00}));
  BitReader r = reader_of(w);
  EXPECT_EQ(r.read_text(), "");
  EXPECT_EQ(r.bit_position(), 2);
  EXPECT_EQ(r.read_text(), "");
  EXPECT_EQ(r.bit_position(), 2 + 18);
  EXPECT_EQ(r.read_text(), "A");
  EXPECT_EQ(r.read_text(), "AB");
  EXPECT_EQ(r.read_text(), "\u00E9\u00E9");
  EXPECT_EQ(r.read_text(), "A");

  // The reader's encoding decodes the bytes.
  BitWriter dos(DwgVersion::AC1015);
  dos.tv_bytes(bytes({0x82}));
  // In code page 850 the byte 0x82 is é.
  EXPECT_EQ(BitReader::from_bytes(dos.data_bytes(), DwgVersion::AC1015, TextEncoding::Ibm850).read_text(), "\u00E9");
}

TEST(BitReaderTest, UnicodeTextsAreReadFromTheStringStream) {
  // Generations that keep texts in a separate string stream at the end of the record data.
  for (const DwgVersion v : {DwgVersion::AC1021, DwgVersion::AC1024, DwgVersion::AC1032}) {
    BitWriter w(v);
    w.bl(77).text("caf\u00E9").text("\U0001F600").text("\\U+0041").text("").bl(78);
    const auto record = w.finish_record(1);
    BitReader r = BitReader::from_bytes(record.body, v);
    // The flag bit sits one bit before the handle stream start; the located stream start must
    // equal the end of the data the writer recorded.
    const std::int64_t start = r.locate_string_stream(record.handle_stream_start - 1);
    EXPECT_EQ(start, record.data_end);
    EXPECT_FALSE(r.no_string_stream());
    r.set_bit_position(v >= DwgVersion::AC1024 ? 8 + 2 : 2 + 8 + 32);  // past the type (and RL)
    EXPECT_EQ(r.read_bit_long(), 77);
    const std::int64_t main_position = r.bit_position();
    // The text comes from the string stream, so the main position stays put, as the next line
    // checks.
    EXPECT_EQ(r.read_text(), "caf\u00E9");
    EXPECT_EQ(r.bit_position(), main_position);
    // "café" moved the string position by 10 bits for the BS length 4 and by 4 × 16 bits for its
    // UTF-16 units.
    EXPECT_EQ(r.string_stream_position(), start + 10 + 4 * 16);
    // A character outside the BMP, stored as a surrogate pair, must come back as one character.
    EXPECT_EQ(r.read_text(), "\U0001F600");
    EXPECT_EQ(r.read_text(), "\\U+0041");  // not unescaped
    EXPECT_EQ(r.read_text(), "");
    EXPECT_EQ(r.read_bit_long(), 78);
  }
}

TEST(BitReaderTest, StringStreamLocator) {
  // Flag 0: no string stream, texts read in place at the end of the data are empty.
  BitWriter none(DwgVersion::AC1021);
  // BL 5 takes 2 + 8 bits, so the string-stream flag written next sits at bit 10.
  none.bl(5).b(false);
  BitReader r = reader_of(none);
  EXPECT_EQ(r.locate_string_stream(10), 10);
  EXPECT_TRUE(r.no_string_stream());
  EXPECT_EQ(r.string_stream_position(), -1);
  EXPECT_EQ(r.string_stream_end(), 10);
  EXPECT_TRUE(r.is_at_end());
  EXPECT_EQ(r.read_text(), "");

  // A size with bit 15 set takes the word before it as the high part: lo 0x8005, hi 0x0001.
  BitWriter big(DwgVersion::AC1021);
  big.rs(0x0001).rs(0x8005).b(true);
  BitReader b = reader_of(big);
  // The low word 0x8005 keeps its low 15 bits, 5, and the high word 1 adds 0x8000, for a size of
  // 0x8005 bits. That size is counted back from bit 0, where the words start, so the stream starts
  // at -0x8005.
  EXPECT_EQ(b.locate_string_stream(32), 0 - 0x8005);
  EXPECT_EQ(b.string_stream_end(), 0);
  // The start lies before the data: texts are empty, never read from before the buffer.
  EXPECT_EQ(b.read_text(), "");
  EXPECT_TRUE(b.is_at_end());

  // A flag position before or past the data reads the flag as 0.
  EXPECT_EQ(reader_of(big).locate_string_stream(-5), -5);
  EXPECT_EQ(reader_of(big).locate_string_stream(1000), 1000);
}

TEST(BitReaderTest, ColourRules) {
  struct ValueCase {
    std::uint32_t value;
    Color cmc;
    Color enc;
  };
  // Each value's top byte picks the rule: C3 takes an index from the low byte, C1 is ByBlock, C0
  // is ByLayer and C2 or 00 take RGB from the low three bytes. C8 is None for CMC but RGB black
  // for ENC.
  const ValueCase values[] = {
      {0xC3000005, Color::index(5), Color::index(5)},
      {0xC1000000, Color::by_block(), Color::by_block()},
      {0xC2FF8000, Color::rgb(255, 128, 0), Color::rgb(255, 128, 0)},
      {0xC8000000, Color::none(), Color::rgb(0, 0, 0)},
      {0xC0000000, Color::by_layer(), Color::by_layer()},
      {0x00102030, Color::rgb(0x10, 0x20, 0x30), Color::rgb(0x10, 0x20, 0x30)},
  };
  for (const auto& c : values) {
    BitWriter w(DwgVersion::AC1018);
    // The BS index 7 is written but the BL value decides the colour, since 0xC3000005 yields index
    // 5. rc(0) gives name flags of 0, so no texts follow.
    w.bs(7).bl(static_cast<std::int32_t>(c.value)).rc(0);
    // Flags 0x8000 make the ENC colour carry the value as a following BL.
    w.enc_raw(0x8000, c.value);
    BitReader r = reader_of(w);
    EXPECT_EQ(r.read_cmc_colour(), c.cmc) << std::hex << c.value;
    EXPECT_EQ(r.read_enc_colour(), (EncColour{c.enc, 0, false})) << std::hex << c.value;
  }

  // Name flags 3: both texts are read (and dropped).
  BitWriter named(DwgVersion::AC1018);
  // The BL 99 written after the names reads back correctly only if both texts were consumed.
  named.cmc_named(Color::index(3), "red", "book").bl(99);
  BitReader n = reader_of(named);
  EXPECT_EQ(n.read_cmc_colour(), Color::index(3));
  EXPECT_EQ(n.read_bit_long(), 99);

  struct EncCase {
    std::uint16_t flags;
    std::uint32_t value;
    std::uint32_t transparency;
    EncColour expected;
  };
  // The low flag bits are an index: 0x100 is ByLayer, 0x101 None, 0 ByBlock, and 0x105 (261) falls
  // back to 7. With 0x2000 a transparency BL follows; a type byte 02 gives 255 minus the low byte,
  // so 0xCC gives 0x33 and 0x00 gives 255, and any other type gives 0.
  const EncCase encs[] = {
      {0xC005, 0xC3000009, 0, {Color::index(5), 0, true}},  // by reference: no BL read
      {0x0105, 0, 0, {Color::index(7), 0, false}},
      {0x0100, 0, 0, {Color::by_layer(), 0, false}},
      {0x0101, 0, 0, {Color::none(), 0, false}},
      {0x0000, 0, 0, {Color::by_block(), 0, false}},
      {0x2007, 0, 0x020000CC, {Color::index(7), 0x33, false}},
      {0x2007, 0, 0x040000CC, {Color::index(7), 0, false}},
      {0xA000, 0xC2010203, 0x02000000, {Color::rgb(1, 2, 3), 255, false}},
  };
  for (const auto& c : encs) {
    BitWriter w(DwgVersion::AC1018);
    w.enc_raw(c.flags, c.value, c.transparency).bl(99);
    BitReader r = reader_of(w);
    EXPECT_EQ(r.read_enc_colour(), c.expected) << std::hex << c.flags;
    // Reading 99 after the colour shows that exactly the fields the flags announce were consumed.
    EXPECT_EQ(r.read_bit_long(), 99) << std::hex << c.flags;
  }

  // Negative indices give their magnitude capped at 255, and -32768 does so without overflow.
  // Values above the range, such as 258 and 300, give 7.
  EXPECT_EQ(colour_from_index(-3), Color::index(3));
  EXPECT_EQ(colour_from_index(-300), Color::index(255));
  EXPECT_EQ(colour_from_index(-32768), Color::index(255));
  EXPECT_EQ(colour_from_index(300), Color::index(7));
  EXPECT_EQ(colour_from_index(258), Color::index(7));
}

TEST(BitReaderTest, TableEntryXrefFlags) {
  BitWriter old(DwgVersion::AC1018);
  // Two entries written back to back; the two calls below read them with different reader kinds.
  old.b(true).bs(256).b(false).b(false).bs(3).b(true);
  BitReader r = reader_of(old);
  EXPECT_EQ(r.read_table_entry_xref_flags(StreamReaderKind::AC18), (XrefFlags{true, true, false}));
  EXPECT_EQ(r.read_table_entry_xref_flags(StreamReaderKind::AC15), (XrefFlags{false, false, true}));

  BitWriter recent(DwgVersion::AC1024);
  recent.bs(256).bs(0);
  // The AC24 kind reads the first BS, 256, as all three flags set; the AC21 kind then reads the
  // bits that follow.
  BitReader n = reader_of(recent);
  EXPECT_EQ(n.read_table_entry_xref_flags(StreamReaderKind::AC24), (XrefFlags{true, true, true}));
  EXPECT_EQ(n.read_table_entry_xref_flags(StreamReaderKind::AC21), (XrefFlags{true, false, false}));
}

TEST(BitReaderTest, ReadsPastTheEndGiveZeros) {
  for (const DwgVersion v : kGenerations) {
    SCOPED_TRACE(version_name(v));
    BitReader r = BitReader::from_bytes(bytes({0xFF}), v);
    r.read_bits(3);
    // The data's five remaining 1 bits are followed by three zeros: 0b11111000.
    EXPECT_EQ(r.read_raw_char(), 0xF8);  // five bits of data, three past the end
    EXPECT_FALSE(r.read_bit());
    EXPECT_EQ(r.read_bit_short(), 0);
    EXPECT_EQ(r.read_bit_long(), 0);
    EXPECT_EQ(r.read_bit_long_long(), 0u);
    EXPECT_EQ(r.read_bit_double(), 0.0);
    EXPECT_EQ(r.read_raw_double(), 0.0);
    EXPECT_EQ(r.read_handle_reference_with_code(0x55), (HandleReference{0, 0}));
    EXPECT_EQ(r.read_text(), "");
    // A zero value gives RGB black from AC1018 on, as the 0x00102030 colour rule shows, and index
    // 0, ByBlock, before that.
    EXPECT_EQ(r.read_cmc_colour(), v >= DwgVersion::AC1018 ? Color::rgb(0, 0, 0) : Color::by_block());
    EXPECT_EQ(r.read_raw_bytes(4), bytes({0, 0, 0, 0}));
    EXPECT_EQ(r.length(), 1u);
    EXPECT_EQ(r.remaining_bits(), 0u);
    // The position goes on counting, so loops bounded by a position still end.
    EXPECT_GT(r.bit_position(), 8);
  }
}

TEST(BitReaderTest, RawBytesAcrossTheEndAreZeroFilled) {
  const auto data = bytes({0x12, 0x34, 0x56});
  BitReader aligned = BitReader::from_bytes(data, DwgVersion::AC1015);
  aligned.read_raw_char();
  // After one byte has been read, the two remaining bytes are followed by two zero bytes.
  EXPECT_EQ(aligned.read_raw_bytes(4), bytes({0x34, 0x56, 0, 0}));
  BitReader shifted = BitReader::from_bytes(data, DwgVersion::AC1015);
  shifted.read_bits(4);
  // From bit 4 the reader takes nibbles 2 3, 4 5 and 6 0, so the bytes are 0x23, 0x45 and 0x60.
  // The position still advances a full 24 bits, to 28, beyond the 24 bits of data.
  EXPECT_EQ(shifted.read_raw_bytes(3), bytes({0x23, 0x45, 0x60}));
  EXPECT_EQ(shifted.bit_position(), 28);
}

TEST(BitReaderTest, SeeksStayInsideTheData) {
  BitReader r = BitReader::from_bytes(bytes({0xAB, 0xCD}), DwgVersion::AC1015);
  r.set_bit_position(4);
  // Bits 4 to 11 of AB CD are the nibbles B and C.
  EXPECT_EQ(r.read_raw_char(), 0xBC);
  // Negative: exhausted, never clamped to 0 and never wrapped.
  r.set_bit_position(-1);
  EXPECT_TRUE(r.is_at_end());
  EXPECT_EQ(r.read_raw_char(), 0);
  r.set_bit_position(std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(r.read_raw_short(), 0);
  // Past the end: stops at the end.
  r.set_bit_position(std::numeric_limits<std::int64_t>::max());
  // A seek past the end stops at the 16 bits of data.
  EXPECT_EQ(r.bit_position(), 16);
  EXPECT_EQ(r.read_bit_short(), 0);
  r.set_bit_position(0);
  EXPECT_EQ(r.read_raw_char(), 0xAB);
  // Out-of-range bits read as false; bit 0 is the top bit of 0xAB, which is 1.
  EXPECT_FALSE(r.bit_at(-1));
  EXPECT_TRUE(r.bit_at(0));
  EXPECT_FALSE(r.bit_at(16));
}

TEST(BitReaderTest, CountIsPlausibleOnlyWhenTheBitsAreLeft) {
  // Ten bytes hold 80 bits; after 2 bits are read, 78 remain.
  BitReader r = BitReader::from_bytes(std::vector<std::uint8_t>(10), DwgVersion::AC1015);
  r.read_bits(2);
  // 78 items of 1 bit fit but 79 do not, and 9 × 8 = 72 bits fit but 10 × 8 = 80 do not.
  EXPECT_TRUE(r.is_count_plausible(78, 1));
  EXPECT_FALSE(r.is_count_plausible(79, 1));
  EXPECT_TRUE(r.is_count_plausible(9, 8));
  EXPECT_FALSE(r.is_count_plausible(10, 8));
  EXPECT_FALSE(r.is_count_plausible(1ull << 31, 2));
  // The count alone is too large even though the product with 0 bits is 0; a count of 0 is always
  // allowed.
  EXPECT_FALSE(r.is_count_plausible(std::numeric_limits<std::uint64_t>::max(), 0));
  EXPECT_TRUE(r.is_count_plausible(0, 64));
  r.set_bit_position(-1);
  // At a negative position no bits are left, so even one item is refused.
  EXPECT_FALSE(r.is_count_plausible(1, 1));
}

TEST(BitReaderTest, EmptyAndSharedReaders) {
  BitReader empty;
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_EQ(empty.read_bit_long(), 0);
  EXPECT_EQ(empty.read_text(), "");

  // Copies share the buffer and keep their own positions.
  BitReader a = BitReader::from_bytes(bytes({1, 2}), DwgVersion::AC1015);
  BitReader b = a;
  EXPECT_EQ(a.read_raw_char(), 1);
  EXPECT_EQ(b.read_raw_char(), 1);
  // Both copies point at the same buffer, yet each read its own first byte.
  EXPECT_EQ(a.data().get(), b.data().get());
  EXPECT_EQ(a.kind(), StreamReaderKind::AC15);
}

TEST(StreamReaderKindTest, FollowsTheVersion) {
  const std::pair<DwgVersion, StreamReaderKind> cases[] = {
      {DwgVersion::AC1012, StreamReaderKind::AC12}, {DwgVersion::AC1014, StreamReaderKind::AC12},
      {DwgVersion::AC1015, StreamReaderKind::AC15}, {DwgVersion::AC1018, StreamReaderKind::AC18},
      {DwgVersion::AC1021, StreamReaderKind::AC21}, {DwgVersion::AC1024, StreamReaderKind::AC24},
      {DwgVersion::AC1027, StreamReaderKind::AC24}, {DwgVersion::AC1032, StreamReaderKind::AC24},
  };
  // AC1012 and AC1014 share the AC12 kind; AC1024, AC1027 and AC1032 share AC24.
  for (const auto& [version, kind] : cases) EXPECT_EQ(stream_reader_kind_for_version(version), kind);
  const auto unknown = stream_reader_kind_for_version(DwgVersion::Unknown);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().chain(), "Unsupported CAD version: Unknown");
  // A version value cast straight from an integer also yields an error.
  EXPECT_FALSE(stream_reader_kind_for_version(static_cast<DwgVersion>(9)));
  EXPECT_EQ(stream_reader_kind_name(StreamReaderKind::AC24), "AC24");
}

}  // namespace
}  // namespace quillmar
