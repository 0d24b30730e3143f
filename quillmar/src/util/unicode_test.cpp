/*
 * Checks lossy replacement of ill-formed UTF-8 subparts and UTF-16LE decoding against hand-encoded
 * byte cases.
 */
#include "util/unicode.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quillmar {
namespace {

std::span<const std::uint8_t> as_bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Unicode, LossyUtf8ReplacesEachMaximalBadSubpart) {
  struct Case {
    std::string in, out;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"AC1018", "AC1018"},
      {"a\xC3\xA9z", "a\xC3\xA9z"},
      {"\xFF\xFE", r + r},
      {"\xE2\x82", r},              // cut sequence: one replacement
      {"\xE2\x82" "A", r + "A"},
      {"\xED\xA0\x80", r + r + r},  // encoded surrogate: the second byte is out of range
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xC0\xAF", r + r},
  };
  for (const auto& c : cases) EXPECT_EQ(lossy_utf8(as_bytes(c.in)), c.out) << c.in;
}

TEST(Unicode, Utf16leDecodesPairsAndReplacesLoneSurrogates) {
  // Units: A, a surrogate pair, a lone low surrogate, b, then an odd trailing byte that is
  // dropped.
  const std::vector<std::uint8_t> in = {'A', 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC, 'b', 0, 0x7F};
  EXPECT_EQ(utf16le_to_utf8(in), "A\xF0\x9F\x98\x80\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace quillmar
