/*
 * Tests `summarize_utf8` and `decode_utf8` together on a table of valid and malformed inputs. Each
 * summary is compared with what the expected code points imply, and each valid case is decoded. It
 * then checks that `TextBuffer` keeps its text across growth, a move, a release and handing back
 * unused pages.
 */
#include "utf8_text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text_buffer.hpp"

namespace tolvane {
namespace {

TEST(Utf8Text, SummaryAndDecoding) {
  struct Case {
    const char* name;
    std::string text;
    bool valid;
    std::u32string characters;  // when valid
  };
  // 21 bytes of ASCII pass through the eight- and sixteen-byte fast paths with a remainder of 5,
  // so the multi-byte character after each run is reached off a block boundary.
  const std::string ascii_run(21, 'a');
  // Each malformed case hits one rejection in `summarize_utf8`: a lead byte outside the allowed
  // ranges, a second byte outside the range its lead sets, too few bytes left, or a following byte
  // that is no continuation.
  const Case cases[] = {
      {"empty", "", true, U""},
      {"ascii", "plain text", true, U"plain text"},
      {"two bytes", "caf\xC3\xA9", true, U"caf\u00E9"},
      {"three bytes", "\xE2\x82\xAC", true, U"\u20AC"},
      {"four bytes", "\xF0\x9D\x84\x9E!", true, U"\U0001D11E!"},
      {"after long ascii runs", ascii_run + "\xC3\xBF" + ascii_run + "\xE2\x82\xAC",
       true, std::u32string(21, U'a') + U"\u00FF" + std::u32string(21, U'a') + U"\u20AC"},
      {"last valid", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},
      {"overlong", "\xC0\x80", false, U""},
      {"overlong three", "\xE0\x80\xAF", false, U""},
      {"surrogate", "\xED\xA0\x80", false, U""},
      {"above the last code point", "\xF4\x90\x80\x80", false, U""},
      {"cut short", "ok\xE2\x82", false, U""},
      {"stray continuation", "ok\x80", false, U""},
      {"not a lead byte", "\xFF", false, U""},
      {"lead without continuation", "\xC3(", false, U""},
  };
  for (const Case& c : cases) {
    const Utf8Summary summary = summarize_utf8(c.text);
    EXPECT_EQ(summary.valid, c.valid) << c.name;
    if (!c.valid) continue;
    EXPECT_EQ(summary.characters, c.characters.size()) << c.name;
    // The expected widest value starts at 0x7F, as the summary's does, so pure ASCII and empty
    // text report 0x7F.
    char32_t widest = 0x7F;
    for (const char32_t ch : c.characters) widest = std::max(widest, ch);
    EXPECT_EQ(summary.widest, widest) << c.name;
    EXPECT_EQ(summary.is_ascii(), widest < 0x80) << c.name;
    // Sized to the expected count, since `decode_utf8` writes one unit per code point of valid
    // input.
    std::u32string decoded(c.characters.size(), U'\0');
    EXPECT_EQ(decode_utf8(c.text, decoded.data()), c.characters.size()) << c.name;
    EXPECT_EQ(decoded, c.characters) << c.name;
  }
}

TEST(TextBuffer, GrowsKeepsItsTextAndHandsItsPagesBack) {
  TextBuffer buffer;
  std::string expected;
  // These pieces come to about 1.29 MB. The buffer therefore grows many times past its first 16
  // KiB mapping, and each growth remaps the existing pages.
  for (int i = 0; i < 200000; ++i) {
    const std::string piece = std::to_string(i) + ",";
    buffer += piece;
    expected += piece;
  }
  EXPECT_EQ(buffer.view(), expected);
  EXPECT_GE(buffer.capacity(), buffer.size());
  // Appending leaves the flag alone; only `mark_non_ascii` sets it.
  EXPECT_TRUE(buffer.is_ascii());
  buffer.mark_non_ascii();
  EXPECT_FALSE(buffer.is_ascii());

  TextBuffer moved = std::move(buffer);
  EXPECT_EQ(moved.view(), expected);
  // The move swaps with a default buffer, which leaves the source empty.
  EXPECT_TRUE(buffer.empty());
  moved.release();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(moved.capacity(), 0u);
  // After release the capacity is 0, so this append maps fresh pages instead of remapping.
  moved += "again";
  EXPECT_EQ(moved.view(), "again");
}

// Pages made ready ahead of the writer and handed back unused: the text stays, writing goes on
// in place and past the handed-back pages.
TEST(TextBuffer, UnusedReadyPagesAreHandedBackWithoutLosingText) {
  TextBuffer buffer;
  std::string expected;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 30000; ++i) {
      // `tail(48)` leaves room for the snprintf output and its terminating NUL; only the n bytes
      // before the NUL are committed.
      char* at = buffer.tail(48);
      const int n = std::snprintf(at, 48, "%d;", i * 7 + round);
      buffer.commit(static_cast<std::size_t>(n));
      expected.append(at, static_cast<std::size_t>(n));
    }
    // Handing back the pages ahead of the text between rounds must keep the text, and the next
    // `tail` must make pages present again.
    buffer.drop_unused_pages();
    EXPECT_EQ(buffer.view(), expected);
  }
  // With `keep` at 100, the bytes just past the text stay as they are before the final append.
  buffer.drop_unused_pages(100);
  buffer.append('!');
  expected += '!';
  EXPECT_EQ(buffer.view(), expected);
}

}  // namespace
}  // namespace tolvane
