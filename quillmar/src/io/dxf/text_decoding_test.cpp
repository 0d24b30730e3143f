/*
 * Checks the text-decoding functions against fixed byte inputs and the exact UTF-8 they must
 * produce. Most checks are table-driven: each row pairs an input with its expected string and a
 * name that labels a failure, so a new case is one more row. The tests cover page decoding through
 * decode_text, byte-order-mark selection through decode_dwg_text, escape handling through
 * unescape_unicode_sequences and parse_unicode_escape, and concurrent first use of the page
 * tables.
 */
#include "io/dxf/text_decoding.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <thread>
#include <vector>

namespace quillmar {
namespace {

// Takes ints so that byte literals such as 0xFF and 'A' need no casts; each value is narrowed to
// uint8_t, so anything above 255 would wrap modulo 256.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (const int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// Builds the expected UTF-8 through append_utf8 itself, so a row using this only checks that
// decode_text agrees with append_utf8 for that character.
std::string utf8(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

// U+FFFD in UTF-8, which the decoders emit for every malformed or unassigned sequence.
const std::string kReplacement = "\xEF\xBF\xBD";

// The name is streamed into the failure message, so a failing row can be told apart from the
// others that share one assertion.
struct DecodeCase {
  const char* name;
  TextEncoding encoding;
  std::vector<std::uint8_t> input;
  std::string expected;
};

TEST(TextDecodingTest, DecodesEachPageWithItsOwnTable) {
  // Two multibyte rows fix how decoding recovers from a bad lead byte: 'a' then a final 0x82 gives
  // 'a' plus one replacement, and 0xA4 before '"' gives one replacement with the quote still
  // decoded on its own. In the Johab malformed row, 0x80, the 0x88 before a space, and the
  // trailing 0x88 each give one replacement.
  const DecodeCase cases[] = {
      {"ascii", TextEncoding::Windows1252, bytes({'A', 'b', '1'}), "Ab1"},
      {"1252 euro and y-diaeresis", TextEncoding::Windows1252, bytes({0x80, 0xFF}), "\u20AC\u00FF"},
      {"1252 hole is a C1 control", TextEncoding::Windows1252, bytes({0x81}), utf8(0x81)},
      {"1251", TextEncoding::Windows1251, bytes({0xC0}), "\u0410"},
      {"1253 unassigned", TextEncoding::Windows1253, bytes({0xD2}), kReplacement},
      {"ISO-8859-2", TextEncoding::Iso8859_2, bytes({0xB1}), "\u0105"},
      {"KOI8-R", TextEncoding::Koi8R, bytes({0xC1}), "\u0430"},
      {"IBM866", TextEncoding::Ibm866, bytes({0x80}), "\u0410"},
      // DOS Latin pages: accented Latin letters, not Cyrillic.
      {"IBM437", TextEncoding::Ibm437, bytes({0x82, 0x9B, 0xE1}), "\u00E9\u00A2\u00DF"},
      {"IBM850", TextEncoding::Ibm850, bytes({0x82, 0x9B}), "\u00E9\u00F8"},
      {"IBM852", TextEncoding::Ibm852, bytes({0x82, 0xA5}), "\u00E9\u0105"},
      {"IBM855", TextEncoding::Ibm855, bytes({0x80}), "\u0452"},
      {"IBM857", TextEncoding::Ibm857, bytes({0x8D}), "\u0131"},
      {"IBM860", TextEncoding::Ibm860, bytes({0x84}), "\u00E3"},
      {"IBM861", TextEncoding::Ibm861, bytes({0x8B}), "\u00D0"},
      {"IBM863", TextEncoding::Ibm863, bytes({0x84}), "\u00C2"},
      {"IBM864", TextEncoding::Ibm864, bytes({0x80}), "\u00B0"},
      {"IBM865", TextEncoding::Ibm865, bytes({0xAF}), "\u00A4"},
      {"IBM869", TextEncoding::Ibm869, bytes({0x86}), "\u0386"},
      {"IBM437 control codes stay ASCII", TextEncoding::Ibm437, bytes({0x1A, 0x7F, 0x80}), "\x1A\x7F\u00C7"},
      {"macintosh", TextEncoding::Macintosh, bytes({0x8E, 0xA5}), "\u00E9\u2022"},
      {"Shift_JIS pair and katakana", TextEncoding::ShiftJis, bytes({0x82, 0xA0, 0xB1}), "\u3042\uFF71"},
      {"GBK", TextEncoding::Gbk, bytes({0xC4, 0xE3, 0x80}), "\u4F60\u20AC"},
      {"Big5", TextEncoding::Big5, bytes({0xA4, 0xA4}), "\u4E2D"},
      {"EUC-KR and its UHC extension", TextEncoding::EucKr, bytes({0xB0, 0xA1, 0x81, 0x41}), "\uAC00\uAC02"},
      {"lead at the end", TextEncoding::ShiftJis, bytes({'a', 0x82}), "a" + kReplacement},
      {"lead before ASCII keeps the ASCII", TextEncoding::Big5, bytes({0xA4, 0x22}), kReplacement + "\""},
      {"Johab syllables", TextEncoding::Johab, bytes({0x88, 0x61, 0xD0, 0x65}), "\uAC00\uD55C"},
      {"Johab jamo and filler", TextEncoding::Johab, bytes({0x88, 0x41, 0x84, 0x61, 0x84, 0x41}), "\u3131\u314F\u3164"},
      {"Johab symbol and Hanja", TextEncoding::Johab, bytes({0xD9, 0x31, 0xE0, 0x31}), "\u3000\u4F3D"},
      {"Johab malformed", TextEncoding::Johab, bytes({0x80, 0x88, 0x20, 0x88}), kReplacement + kReplacement + " " + kReplacement},
      {"UTF-8", TextEncoding::Utf8, bytes({0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}), "\u00E9\U0001F600"},
      {"UTF-8 malformed", TextEncoding::Utf8, bytes({0xC3, 0x28, 0xED, 0xA0, 0x80, 0xE2, 0x82}),
       kReplacement + "(" + kReplacement + kReplacement + kReplacement + kReplacement},
      {"UTF-16LE pair", TextEncoding::Utf16Le, bytes({0x3D, 0xD8, 0x00, 0xDE, 0x41, 0x00}), "\U0001F600A"},
      {"UTF-16LE unpaired and odd", TextEncoding::Utf16Le, bytes({0x00, 0xDC, 0x41, 0x00, 0x42}),
       kReplacement + "A" + kReplacement},
      {"UTF-16BE", TextEncoding::Utf16Be, bytes({0x00, 0x41, 0xD8, 0x3D}), "A" + kReplacement},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_text(c.encoding, c.input), c.expected) << c.name;
  }
}

TEST(TextDecodingTest, ByteOrderMarkChoosesTheDecoding) {
  for (const TextEncoding encoding : {TextEncoding::Windows1252, TextEncoding::ShiftJis, TextEncoding::Ibm437}) {
    // Each mark is tried under a single-byte, a double-byte and a DOS page, which shows that the
    // mark overrides whatever encoding is passed.
    EXPECT_EQ(decode_dwg_text(encoding, bytes({0xFF, 0xFE, 0x41, 0x00})), "A");
    EXPECT_EQ(decode_dwg_text(encoding, bytes({0xFE, 0xFF, 0x00, 0x41})), "A");
    EXPECT_EQ(decode_dwg_text(encoding, bytes({0xEF, 0xBB, 0xBF, 0x41})), "A");
  }
  // Too short for a mark: decoded with the encoding.
  EXPECT_EQ(decode_dwg_text(TextEncoding::Windows1252, bytes({0xFF})), "\u00FF");
  // Two of the three UTF-8 mark bytes do not form a mark, so each byte is decoded by Windows-1252
  // on its own.
  EXPECT_EQ(decode_dwg_text(TextEncoding::Windows1252, bytes({0xEF, 0xBB})), "\u00EF\u00BB");
  // U+0000 is kept (the TV reader removes it).
  EXPECT_EQ(decode_dwg_text(TextEncoding::Windows1252, bytes({0x41, 0x00, 0x42})), std::string("A\0B", 3));
}

TEST(TextDecodingTest, UnescapesUnicodeSequences) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"\\U+0041BC", "ABC"},
      {"\\u+0041", "\\u+0041"},
      {"\\U+00G1", "\\U+00G1"},
      {"x\\U+41", "x\\U+41"},
      {"\\U+D83D\\U+DE00", "\U0001F600"},
      {"\\U+D83Dx", "x"},
      {"\\U+DE00!", "!"},
      {"\\U+D83D\\U+0041", "A"},
      {"\\U++041", "A"},
      {"\\\\U+0041", "\\A"},
      {"\\U+00e9 caf\\U+00E9", "\u00E9 caf\u00E9"},
      {"\u00E9\\U+00E9\u00E9", "\u00E9\u00E9\u00E9"},
      {"\\U+\u00E9\u00E9", "\\U+\u00E9\u00E9"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(unescape_unicode_sequences(input), expected) << input;
  }
}

TEST(TextDecodingTest, ParsesFourHexDigits) {
  // start indexes into the string. From index 1 of "0041" only three characters remain, and index
  // 5 of "41" is past the end; both give none rather than reading out of range.
  EXPECT_EQ(parse_unicode_escape("00e9", 0), 0xE9);
  EXPECT_EQ(parse_unicode_escape("xFFFF", 1), 0xFFFF);
  EXPECT_EQ(parse_unicode_escape("+041", 0), 0x41);
  EXPECT_EQ(parse_unicode_escape("0041", 1), std::nullopt);
  EXPECT_EQ(parse_unicode_escape("00 1", 0), std::nullopt);
  EXPECT_EQ(parse_unicode_escape("0-41", 0), std::nullopt);
  EXPECT_EQ(parse_unicode_escape("41", 5), std::nullopt);
}

TEST(TextDecodingTest, DecodesFromManyThreadsAtOnce) {
  // The page tables are built on first use; threads racing for them must all see them whole.
  const std::vector<std::uint8_t> text = bytes({0xB0, 0xA1, 0x41});
  std::vector<std::string> results(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] {
      // t is captured by value so each thread writes only its own slot and no two threads share a
      // string; the 50 repeats widen the window in which threads race for first use.
      for (int i = 0; i < 50; ++i) results[t] = decode_text(TextEncoding::EucKr, text);
    });
  }
  // Joining before the checks makes every thread's writes visible here.
  for (auto& thread : threads) thread.join();
  for (const auto& r : results) EXPECT_EQ(r, "\uAC00A");
}

}  // namespace
}  // namespace quillmar
