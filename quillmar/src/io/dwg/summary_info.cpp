#include "io/dwg/summary_info.hpp"

#include <algorithm>

#include "io/dxf/text_decoding.hpp"

namespace quillmar {
namespace {

constexpr std::uint64_t kTimeStampBytes = 24;

}  // namespace

std::string read_summary_info_string(ByteCursor& cursor, bool utf16) {
  auto length = cursor.u16();
  if (!length) return {};
  const std::uint64_t wanted = utf16 ? 2 * std::uint64_t{*length} : std::uint64_t{*length};
  const auto bytes = *cursor.bytes(std::min(wanted, cursor.remaining()));
  // The drawing's code page does not apply here: 8-bit texts are UTF-8.
  std::string text = utf16 ? decode_utf16le(bytes.first(bytes.size() & ~std::size_t{1}))
                           : decode_text(TextEncoding::Utf8, bytes);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

SummaryInfo read_summary_info(std::span<const std::uint8_t> bytes, bool utf16) {
  ByteCursor cursor(bytes);
  SummaryInfo info;
  for (std::string* text : {&info.title, &info.subject, &info.author, &info.keywords, &info.comments,
                            &info.last_saved_by, &info.revision_number, &info.hyperlink_base}) {
    *text = read_summary_info_string(cursor, utf16);
  }
  // Without the whole time stamps there is no property list (a count read from them would
  // make pairs of time-stamp bytes).
  if (!cursor.skip(kTimeStampBytes)) return info;
  auto count = cursor.u16();
  if (!count) return info;
  for (std::uint16_t i = 0; i < std::min(*count, kMaxSummaryProperties); ++i) {
    std::string name = read_summary_info_string(cursor, utf16);
    std::string value = read_summary_info_string(cursor, utf16);
    if (name.empty() && value.empty()) break;
    info.custom_properties.emplace_back(std::move(name), std::move(value));
  }
  return info;
}

}  // namespace quillmar
