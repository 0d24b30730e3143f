/*
 * Tests that each error kind prints its prefixed message, that context chains read outermost
 * first, that version codes name themselves with out-of-range codes falling back to "Unknown", and
 * that the format helper fills placeholders in order.
 */
#include "document/dwg_error.hpp"

#include <gtest/gtest.h>

#include "document/dwg_version.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

TEST(DwgError, EveryKindPrintsItsMessage) {
  struct Case {
    DwgError error;
    const char* message;
  };
  // Each case pairs an error with the exact text message() must give; handles print as upper-case
  // hex with a 0x prefix (31 gives 0x1F), and other() prints its text with no prefix.
  const Case cases[] = {
      {DwgError::io("failed to fill whole buffer"), "IO error: failed to fill whole buffer"},
      {DwgError::unsupported_version("AC1009"), "Unsupported CAD version: AC1009"},
      {DwgError::compression("x"), "Compression error: x"},
      {DwgError::parse("x"), "Parse error: x"},
      {DwgError::invalid_dxf_code(-5), "Invalid DXF code: -5"},
      {DwgError::invalid_handle(31), "Invalid handle: 0x1F"},
      {DwgError::object_not_found(0xABC), "Object not found: handle 0xABC"},
      {DwgError::invalid_entity_type("x"), "Invalid entity type: x"},
      {DwgError::checksum_mismatch(0xABCD, 0x12), "CRC checksum mismatch: expected 0xABCD, got 0x12"},
      {DwgError::invalid_file_header("x"), "Invalid file header: x"},
      {DwgError::invalid_file_format("x"), "Invalid file format: x"},
      {DwgError::invalid_sentinel("x"), "Invalid sentinel: x"},
      {DwgError::decompression("x"), "Decompression error: x"},
      {DwgError::decryption("x"), "Decryption error: x"},
      {DwgError::encoding("x"), "Encoding error: x"},
      {DwgError::not_implemented("x"), "Not implemented: x"},
      {DwgError::other("x"), "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.message);
}

TEST(DwgError, ChainPrintsOutermostContextFirst) {
  // The later context, "read", wraps the earlier one, so chain() puts it first, while message()
  // keeps only the innermost error's text.
  DwgResult<int> r = fail(DwgError::parse("bad").context("section AcDb:Handles").context("read"));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "Parse error: bad");
  EXPECT_EQ(r.error().chain(), "read: section AcDb:Handles: Parse error: bad");
}

TEST(DwgVersion, Names) {
  EXPECT_EQ(version_name(DwgVersion::Unknown), "Unknown");
  EXPECT_EQ(version_name(DwgVersion::AC1012), "AC1012");
  EXPECT_EQ(version_name(DwgVersion::AC1032), "AC1032");
  // 200 lies outside the enumerators 0 to 8, so version_name leaves its switch and returns
  // "Unknown".
  EXPECT_EQ(version_name(static_cast<DwgVersion>(200)), "Unknown");
}

TEST(Format, Placeholders) {
  // {:#X} writes upper-case hex with a 0x prefix, so 255 becomes 0xFF; doubles print in their
  // shortest form, so 1.0 becomes "1".
  EXPECT_EQ(format("a {} b {:#X} c {}", 12, 255u, "s"), "a 12 b 0xFF c s");
  EXPECT_EQ(format("{}", 1.0), "1");
  EXPECT_EQ(format("{}", 0.1), "0.1");
  EXPECT_EQ(format("{:#X}", 0), "0x0");
  EXPECT_EQ(format("{} {}", 1), "1 {}");  // missing arguments leave the placeholder
}

}  // namespace
}  // namespace quillmar
