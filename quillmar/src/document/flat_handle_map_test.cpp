#include "document/flat_handle_map.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

namespace quillmar {
namespace {

// Against std::map through growth: every key found with its last value, absent keys not
// found, iteration visits each entry once. Handle 0 and the largest handle are keys too.
TEST(FlatHandleMap, AgreesWithAnOrderedMapThroughGrowth) {
  FlatHandleMap<std::uint64_t> flat;
  std::map<Handle, std::uint64_t> expected;
  const auto put = [&](Handle key, std::uint64_t value) {
    const bool added = !expected.contains(key);
    expected[key] = value;
    EXPECT_EQ(flat.insert_or_assign(key, value).second, added);
  };
  put(0, 7);
  put(std::numeric_limits<Handle>::max(), 8);
  for (Handle h = 1; h < 5000; ++h) put(h * 0x10001, h);  // grows many times
  for (Handle h = 1; h < 5000; h += 3) put(h * 0x10001, h + 1);
  ASSERT_EQ(flat.size(), expected.size());
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(flat.contains(key));
    EXPECT_EQ(flat.at(key), value);
    EXPECT_EQ(flat.find(key)->second, value);
  }
  EXPECT_EQ(flat.find(2), flat.end());
  EXPECT_FALSE(flat.contains(0x10000));
  EXPECT_THROW((void)flat.at(3), std::out_of_range);

  std::map<Handle, std::uint64_t> seen;
  for (const auto& [key, value] : flat) EXPECT_TRUE(seen.emplace(key, value).second);
  EXPECT_EQ(seen, expected);
}

TEST(FlatHandleMap, IndexingReserveCopyAndClear) {
  FlatHandleMap<std::string> map = {{5, "five"}};
  map[9] += "nine";  // a new entry starts from the default value
  map[5] += "!";
  EXPECT_FALSE(map.emplace(9, "other").second);
  map.reserve(1000);
  EXPECT_EQ(map.at(5), "five!");
  EXPECT_EQ(map.at(9), "nine");

  const FlatHandleMap<std::string> copy = map;
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.find(5), map.end());
  EXPECT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy.find(9)->second, "nine");

  FlatHandleMap<std::string> empty;
  EXPECT_EQ(empty.begin(), empty.end());
  EXPECT_FALSE(empty.contains(0));
}

}  // namespace
}  // namespace quillmar
