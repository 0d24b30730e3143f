/*
 * Tests the caps and cuts of notifications.cpp: the 1000-message cap with drops counted by level,
 * character-based truncation, merging into a nearly full collector, the diagnostic limit marker
 * and record_section_failure's two reports.
 */
#include "document/notifications.hpp"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

// Counts characters the way truncate_message does, by bytes that are not continuation bytes.
std::size_t char_count(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(Notifications, CapAtOneThousandCountsDropsByLevel) {
  NotificationCollector c;
  for (int i = 0; i < 1000; ++i) c.info("m");
  EXPECT_EQ(c.notifications().size(), 1000u);
  // The 1001st arrival is dropped and counted, not stored.
  c.info("dropped");
  EXPECT_EQ(c.dropped_count(), 1u);
  EXPECT_EQ(c.dropped_error_count(), 0u);
  c.error("dropped");
  EXPECT_EQ(c.dropped_count(), 2u);
  EXPECT_EQ(c.dropped_error_count(), 1u);
  EXPECT_EQ(c.notifications().size(), 1000u);
}

TEST(Notifications, TruncationCountsCharactersNotBytes) {
  const std::string suffix = "\xE2\x80\xA6 [message truncated]";
  struct Case {
    std::string text;
    std::size_t kept_bytes;  // 0: unchanged
  };
  std::string three_byte;
  // 2001 three-byte characters make 6003 bytes, so the cut must keep 6000 bytes, not 2000.
  for (int i = 0; i < 2001; ++i) three_byte += "\xE2\x82\xAC";  // U+20AC
  const Case cases[] = {
      {std::string(2000, 'a'), 0},
      {std::string(2001, 'a'), 2000},
      {std::string(2500, 'a'), 2000},
      {three_byte, 6000},
  };
  for (const auto& c : cases) {
    std::string out = truncate_message(c.text);
    if (c.kept_bytes == 0) {
      EXPECT_EQ(out, c.text);
    } else {
      EXPECT_EQ(out, c.text.substr(0, c.kept_bytes) + suffix);
      // The 2000 kept characters plus the 21 of the suffix: the ellipsis and the 20 of " [message
      // truncated]".
      EXPECT_EQ(char_count(out), 2021u);
    }
  }
}

TEST(Notifications, MergeKeepsWhatFitsAndAddsCounts) {
  NotificationCollector into;
  for (int i = 0; i < 995; ++i) into.info("x");
  NotificationCollector other;
  for (int i = 0; i < 10; ++i) {
    if (i % 2) other.error("e"); else other.info("i");
  }
  for (int i = 0; i < 1000 - 10; ++i) other.info("fill");  // fill to the cap, then drop some
  for (int i = 0; i < 5; ++i) other.info("drop");
  for (int i = 0; i < 2; ++i) other.error("drop");
  // other: 1000 kept (10 mixed first), dropped 7, dropped errors 2.
  into.merge(std::move(other));
  EXPECT_EQ(into.notifications().size(), 1000u);
  // into had 995, so only five places were free: other's first two arrivals land at 995 and 996,
  // and its later ones are refused.
  EXPECT_EQ(into.notifications()[995].text, "i");
  EXPECT_EQ(into.notifications()[996].text, "e");
  // 995 arrivals refused (5 of them errors among the first ten, i.e. indices 5,7,9 -> 3 errors)
  EXPECT_EQ(into.dropped_count(), 995u + 7u);
  // The 7 that other itself had dropped, 2 of them errors, are added on top.
  EXPECT_EQ(into.dropped_error_count(), 3u + 2u);
}

TEST(Diagnostics, LimitMarkerIsTheThousandthEntry) {
  std::vector<Diagnostic> list;
  for (int i = 0; i < 999; ++i) push_diagnostic(list, Diagnostic::make("c", ReadStage::Objects, "m"));
  EXPECT_EQ(list.size(), 999u);
  // The thousandth push is replaced by the marker, whatever its own code and stage.
  push_diagnostic(list, Diagnostic::make("c", ReadStage::Objects, "m"));
  ASSERT_EQ(list.size(), 1000u);
  EXPECT_EQ(list.back().code, "diagnostic-limit-reached");
  EXPECT_EQ(list.back().message, "Additional reader diagnostics were omitted after the safety limit");
  EXPECT_EQ(list.back().stage, ReadStage::ObjectRecords);
  // A full list ignores further pushes without counting them.
  push_diagnostic(list, Diagnostic::make("c", ReadStage::Objects, "m"));
  EXPECT_EQ(list.size(), 1000u);
}

TEST(Diagnostics, SectionFailureReportsBothWays) {
  NotificationCollector c;
  std::vector<Diagnostic> list;
  record_section_failure(c, list, "classes-extract-failed", ReadStage::Classes, std::nullopt, "boom");
  record_section_failure(c, list, "header-failed", ReadStage::Header, std::string("AcDb:Header"), "bang");
  ASSERT_EQ(c.notifications().size(), 2u);
  EXPECT_EQ(c.notifications()[0].level, NotificationLevel::Error);
  ASSERT_EQ(list.size(), 2u);
  // A nullopt section leaves the diagnostic's section absent.
  EXPECT_FALSE(list[0].section.has_value());
  EXPECT_EQ(list[1].section, "AcDb:Header");
  EXPECT_EQ(list[1].message, "bang");
}

}  // namespace
}  // namespace quillmar
