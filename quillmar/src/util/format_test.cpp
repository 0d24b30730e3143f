/*
 * Pins down the padded-hex and one-decimal placeholders, including the all-ones and negative
 * cases.
 */
#include "util/format.hpp"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(Format, PaddedHexAndFixedDecimals) {
  EXPECT_EQ(format("{:#018X}", std::uint64_t{0x1F}), "0x000000000000001F");
  EXPECT_EQ(format("{:#018X}", ~std::uint64_t{0}), "0xFFFFFFFFFFFFFFFF");
  EXPECT_EQ(format("{:#018X}", std::int64_t{-1}), "0xFFFFFFFFFFFFFFFF");
  EXPECT_EQ(format("{:.1}ms", 12.345), "12.3ms");
  EXPECT_EQ(format("{:.1}", 0.0), "0.0");
  // The unknown placeholder takes no argument, so {} receives 1 and the 2 is left unused.
  EXPECT_EQ(format("a {:#X} {:?} {}", 255, 1, 2), "a 0xFF {:?} 1");  // an unknown format specifier stays as text
}

}  // namespace
}  // namespace quillmar
