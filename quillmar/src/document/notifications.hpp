#pragma once
// What a read reports without stopping: a capped log of messages and a capped list of
// structured diagnostics. Both are owned by one thread at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/handle.hpp"

namespace quillmar {

enum class NotificationLevel : std::uint8_t { Info = 2, Error = 3 };

struct Notification {
  std::string text;
  NotificationLevel level = NotificationLevel::Info;
};

// Messages longer than this many characters are cut and marked.
inline constexpr std::size_t kMaxMessageChars = 2000;
inline constexpr std::size_t kMaxNotifications = 1000;
inline constexpr std::size_t kMaxDiagnostics = 1000;  // 999 real ones and the limit marker

// Cuts a UTF-8 text to its first 2000 characters (Unicode scalar values) followed by
// "… [message truncated]"; a shorter text is returned unchanged.
std::string truncate_message(std::string text);

class NotificationCollector {
 public:
  void add(NotificationLevel level, std::string text);
  void info(std::string text) { add(NotificationLevel::Info, std::move(text)); }
  void error(std::string text) { add(NotificationLevel::Error, std::move(text)); }
  // Moves every notification of `other` in through `add`, then adds its dropped counts.
  void merge(NotificationCollector&& other);

  const std::vector<Notification>& notifications() const { return notifications_; }
  std::uint64_t dropped_count() const { return dropped_count_; }
  std::uint64_t dropped_error_count() const { return dropped_error_count_; }

 private:
  std::vector<Notification> notifications_;
  std::uint64_t dropped_count_ = 0;
  std::uint64_t dropped_error_count_ = 0;
};

// The phase of a read that raised a diagnostic.
enum class ReadStage : std::uint8_t {
  FileHeader = 0,
  Classes = 1,
  Header = 2,
  Handles = 3,
  Objects = 4,
  ObjectRecords = 5,
};

struct Diagnostic {
  std::optional<Handle> handle;
  std::optional<std::uint64_t> offset;
  std::string code;
  std::string message;
  std::optional<std::string> section;
  std::optional<std::string> offset_unit;
  std::optional<std::string> type_code;
  ReadStage stage = ReadStage::ObjectRecords;

  // Code copied, message truncated, every optional field absent.
  static Diagnostic make(std::string code, ReadStage stage, std::string message);
};

// Appends under the cap: the 1000th entry is the "diagnostic-limit-reached" marker.
void push_diagnostic(std::vector<Diagnostic>& list, Diagnostic diagnostic);

// Reports a failed section step both ways: an Error notification and a diagnostic.
void record_section_failure(NotificationCollector& collector, std::vector<Diagnostic>& list,
                            std::string code, ReadStage stage, const std::optional<std::string>& section,
                            const std::string& message);

}  // namespace quillmar
