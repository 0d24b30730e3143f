/*
 * Caps what a read reports: truncate_message cuts texts by UTF-8 character count, the collector
 * stores up to kMaxNotifications messages and counts the rest, and push_diagnostic closes a full
 * list with one marker. record_section_failure sends one message to both.
 */
#include "document/notifications.hpp"

#include <limits>

namespace quillmar {
namespace {

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

std::string truncate_message(std::string text) {
  // Count characters by their lead bytes; stop at the byte where character 2001 begins.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Continuation bytes (10xxxxxx) never start a character, so each multi-byte character counts
    // once and the cut lands on a lead byte.
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    if (chars == kMaxMessageChars) {
      text.resize(i);
      text += "\xE2\x80\xA6 [message truncated]";
      return text;
    }
    ++chars;
  }
  return text;
}

void NotificationCollector::add(NotificationLevel level, std::string text) {
  // Once full, the text is neither truncated nor stored; only the saturating counts grow.
  if (notifications_.size() >= kMaxNotifications) {
    dropped_count_ = saturating_add(dropped_count_, 1);
    if (level == NotificationLevel::Error) dropped_error_count_ = saturating_add(dropped_error_count_, 1);
    return;
  }
  notifications_.push_back({truncate_message(std::move(text)), level});
}

void NotificationCollector::merge(NotificationCollector&& other) {
  // Going through add keeps the cap: whatever of other does not fit is counted as dropped by
  // level.
  for (auto& n : other.notifications_) add(n.level, std::move(n.text));
  dropped_count_ = saturating_add(dropped_count_, other.dropped_count_);
  dropped_error_count_ = saturating_add(dropped_error_count_, other.dropped_error_count_);
  other.notifications_.clear();
}

Diagnostic Diagnostic::make(std::string code, ReadStage stage, std::string message) {
  Diagnostic d;
  d.code = std::move(code);
  d.message = truncate_message(std::move(message));
  d.stage = stage;
  return d;
}

void push_diagnostic(std::vector<Diagnostic>& list, Diagnostic diagnostic) {
  // Sizes 0..998 take the real entry, size 999 takes the marker instead, and a full list ignores
  // the push.
  if (list.size() + 1 < kMaxDiagnostics) {
    list.push_back(std::move(diagnostic));
  } else if (list.size() + 1 == kMaxDiagnostics) {
    list.push_back(Diagnostic::make("diagnostic-limit-reached", ReadStage::ObjectRecords,
                                    "Additional reader diagnostics were omitted after the safety limit"));
  }
}

void record_section_failure(NotificationCollector& collector, std::vector<Diagnostic>& list,
                            std::string code, ReadStage stage, const std::optional<std::string>& section,
                            const std::string& message) {
  collector.error(message);
  Diagnostic d = Diagnostic::make(std::move(code), stage, message);
  if (section) d.section = *section;
  push_diagnostic(list, std::move(d));
}

}  // namespace quillmar
