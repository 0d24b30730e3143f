#include "compound_file/windows_code_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WindowsCodePage, BothDecoders) {
  struct Case {
    std::uint16_t code_page;
    Bytes bytes;
    std::string property_set;
    std::string vba;
  };
  const Case cases[] = {
      // UTF-16 is a property-set page only.
      {1200, {0x41, 0x00}, "A", std::string("A\0", 2)},
      {1201, {0x00, 0x41}, "A", std::string("\0A", 2)},
      {65001, {0xC3, 0xA9}, "\xC3\xA9", "\xC3\xA9"},
      {1252, {0xC3, 0xA9}, "\xC3\x83\xC2\xA9", "\xC3\x83\xC2\xA9"},
      // A byte-order mark overrides the code page.
      {1251, {0xEF, 0xBB, 0xBF, 0x41}, "A", "A"},
      {1252, {0xFF, 0xFE, 0x41, 0x00}, "A", "A"},
      {1252, {0xFE, 0xFF, 0x00, 0x41}, "A", "A"},
      {1251, {0xC0}, "\xD0\x90", "\xD0\x90"},
      // Pages outside the Windows set decode as themselves (DOS 437 and 850, Mac Roman).
      {437, {0x82}, "\xC3\xA9", "\xC3\xA9"},
      {850, {0x82}, "\xC3\xA9", "\xC3\xA9"},
      {10000, {0x8E}, "\xC3\xA9", "\xC3\xA9"},
      // A page the library has no decoder for falls back to windows-1252.
      {12345, {0x80}, "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {932, {0x81}, "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {932, {0x82, 0xA0}, "\xE3\x81\x82", "\xE3\x81\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    EXPECT_EQ(decode_with_windows_code_page(c.bytes, c.code_page), c.property_set);
    EXPECT_EQ(decode_vba_text(c.bytes, c.code_page), c.vba);
  }
}

TEST(WindowsCodePage, Utf16UpToTheFirstNul) {
  EXPECT_EQ(decode_utf16le_to_nul(Bytes{0x41, 0, 0, 0, 0x42, 0}), "A");
  EXPECT_EQ(decode_utf16le_to_nul(Bytes{0x41, 0, 0x42}), "A");  // an odd last byte is left out
  EXPECT_EQ(decode_utf16le_to_nul(Bytes{0x00, 0xD8, 0x41, 0}), "\xEF\xBF\xBD" "A");
  EXPECT_EQ(decode_utf16le_to_nul(Bytes{}), "");
}

}  // namespace
}  // namespace quillmar
