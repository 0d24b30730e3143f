/*
 * Tests version-tag parsing on valid tags, near misses and malformed tags. Also tests the
 * prefix-field reader on a built 0x80-byte header and on the same bytes one byte short.
 */
#include "io/dwg/file_header.hpp"

#include <gtest/gtest.h>

#include <string>

#include "byte_builder.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"

namespace quillmar {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  // The length comes from s.size(), so an embedded NUL byte counts as part of the tag.
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(FileHeader, VersionTags) {
  struct Case {
    std::string tag;
    int code;
  };
  // Lowercase text, a trailing space or NUL, a short tag, an unknown prefix and an unknown digit
  // pair all give 255. Tags beginning "AD" share the codes of "AC".
  const Case cases[] = {
      {"AC1012", 1}, {"AC1014", 2}, {"AC1015", 3}, {"AC1018", 4}, {"AC1021", 5}, {"AC1024", 6},
      {"AC1027", 7}, {"AC1032", 8}, {"AD1032", 8}, {"AD1018", 4}, {"ac1032", 255}, {"AC1032 ", 255},
      {"AC1009", 255}, {"AC103", 255}, {std::string("AC1032\0", 7), 255}, {"AE1032", 255}, {"", 255},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_version_tag(bytes_of(c.tag)), c.code) << c.tag;
}

DwgReader reader_of(std::vector<std::uint8_t> data) {
  DwgReader r;
  r.data = std::move(data);
  // The reader starts just past the six tag bytes, which is where a caller would stand on entry.
  r.position = 6;
  return r;
}

TEST(FileHeader, PrefixFieldsAndShortFiles) {
  testing_support::ByteBuilder b(0x80);
  // The u8 and u16 writes after the i32 at 0x0D land at 0x11, 0x12 and 0x13, matching the table's
  // contiguous offsets.
  b.at(0).text("AC1018").at(0x0B).u8(0x6D).at(0x0D).i32(-5).u8(0x19).u8(0x02).u16(30);
  b.at(0x18).i32(7).at(0x20).i32(0x1234).i32(0x5678);
  DwgReader r = reader_of(b.data());
  FileHeader h;
  ASSERT_TRUE(read_file_header_prefix(r, h).has_value());
  EXPECT_EQ(r.position, 0x80u);
  EXPECT_EQ(h.maintenance_version, 0x6D);
  EXPECT_EQ(h.preview_address, -5);  // kept negative as read
  EXPECT_EQ(h.app_version, 0x19);
  EXPECT_EQ(h.app_maintenance_version, 0x02);
  EXPECT_EQ(h.code_page, 30);
  EXPECT_EQ(h.security_flags, 7);
  EXPECT_EQ(h.summary_info_address, 0x1234);
  EXPECT_EQ(h.vba_project_address, 0x5678);

  // One byte short: the 80 bytes at 0x30 are not all there. Fields before stay stored.
  auto short_data = b.data();
  // The file is now 0x7F bytes long, but the 80-byte field at 0x30 needs bytes up to 0x80.
  short_data.pop_back();
  DwgReader s = reader_of(short_data);
  FileHeader hs;
  auto result = read_file_header_prefix(s, hs);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message(), "IO error: failed to fill whole buffer");
  EXPECT_EQ(s.position, 0x7Fu);
  // Each earlier field was stored before the last field failed, so its value survives the error.
  EXPECT_EQ(hs.vba_project_address, 0x5678);
}

}  // namespace
}  // namespace quillmar
