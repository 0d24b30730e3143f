/*
 * Tests table_key's full Unicode upper-casing and Table<Layer>: lookups through the mapped key,
 * insertion order kept through add, remove and in-place insert, refusal of duplicate names, and
 * changes made through mutable access. Two helpers keep the assertions short. One builds a Layer
 * with a name and a handle. The other lists a table's entry names in iteration order, so each
 * order check compares plain string vectors.
 */
#include "document/table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/entries/layer.hpp"
#include "document/table_key.hpp"

namespace quillmar {
namespace {

// Only the name and the handle are set (handle 0 unless given); every other Layer field keeps its
// default.
Layer layer(std::string name, Handle handle = 0) {
  Layer l;
  l.name = std::move(name);
  l.handle = handle;
  return l;
}

// Iteration yields key and entry pairs; the entry name is the name as added, not its upper-cased
// key.
std::vector<std::string> names(const Table<Layer>& table) {
  std::vector<std::string> out;
  for (const auto& [key, entry] : table) out.push_back(entry.name);
  return out;
}

TEST(TableKey, FullUnicodeUpperCase) {
  struct Case {
    const char* name;
    const char* key;
  };
  const Case cases[] = {
      {"walls", "WALLS"},
      {"Stra\xC3\x9F" "e", "STRASSE"},                  // sharp s becomes two letters
      {"\xCE\xB1\xCF\x83\xCF\x82", "\xCE\x91\xCE\xA3\xCE\xA3"},  // Greek, final sigma included
      {"\xC4\xB1", "I"},                                // dotless i: root locale, not Turkish
      {"i", "I"},
      {"\xC4\xB0", "\xC4\xB0"},                         // dotted capital I stays as it is
      {"\xEF\xAC\x81", "FI"},                           // the ligature fi expands
      {"", ""},
      {"\xFF" "a", "\xEF\xBF\xBD" "A"},                  // invalid UTF-8 becomes U+FFFD
  };
  // Streaming the input name labels which case failed.
  for (const auto& c : cases) EXPECT_EQ(table_key(c.name), c.key) << c.name;
}

TEST(Table, KeepsInsertionOrderAndFindsByAnyCase) {
  Table<Layer> table;
  // An empty table answers null for any name.
  EXPECT_EQ(table.get("anything"), nullptr);
  ASSERT_TRUE(table.add(layer("Walls", 0x10)).has_value());
  // One entry: found under any spelling of its name.
  ASSERT_NE(table.get("wALLs"), nullptr);
  EXPECT_EQ(table.get("wALLs")->handle, 0x10u);
  // "Wall" maps to a prefix of the stored key "WALLS", not to the key itself, so it misses: lookup
  // matches the whole key.
  EXPECT_EQ(table.get("Wall"), nullptr);
  // Two more ASCII names and two non-ASCII ones; "Alpha" after "zeta" shows iteration follows
  // insertion, not key order.
  for (const char* name : {"zeta", "Alpha", "Stra\xC3\x9F" "e", "\xCF\x83\xCF\x84\xCF\x81\xCF\x8E\xCE\xBC\xCE\xB1"}) {
    ASSERT_TRUE(table.add(layer(name)).has_value());
  }
  EXPECT_EQ(names(table), (std::vector<std::string>{"Walls", "zeta", "Alpha", "Stra\xC3\x9F" "e",
                                                    "\xCF\x83\xCF\x84\xCF\x81\xCF\x8E\xCE\xBC\xCE\xB1"}));
  EXPECT_EQ(table.get("WALLS")->name, "Walls");
  EXPECT_EQ(table.get("STRASSE")->name, "Stra\xC3\x9F" "e");  // entry keeps its name as given
  // The two lookups spell the accent differently; keys compare byte for byte with no
  // normalisation, so only the spelling equal to the stored name's mapped key is found.
  EXPECT_EQ(table.get("\xCE\xA3\xCE\xA4\xCE\xA1\xCE\xA9\xCC\x81\xCE\x9C\xCE\x91"), nullptr);  // accent kept
  EXPECT_NE(table.get("\xCE\xA3\xCE\xA4\xCE\xA1\xCE\x8F\xCE\x9C\xCE\x91"), nullptr);
  // All five adds succeeded, none collided.
  EXPECT_EQ(table.size(), 5u);
}

TEST(Table, DuplicateNameIsRefusedAndLeavesTableUnchanged) {
  Table<Layer> table;
  ASSERT_TRUE(table.add(layer("Walls", 1)).has_value());
  // "WALLS" maps to the same key as "Walls", so this add is refused.
  auto result = table.add(layer("WALLS", 2));
  ASSERT_FALSE(result.has_value());
  // The message quotes the refused name as given, not its key.
  EXPECT_EQ(result.error().message(), "Entry 'WALLS' already exists in table");
  ASSERT_EQ(table.size(), 1u);
  // The first entry survives untouched: same name and handle.
  EXPECT_EQ(table.get("walls")->name, "Walls");
  EXPECT_EQ(table.get("walls")->handle, 1u);
  // Names equal only after full case mapping collide too.
  ASSERT_TRUE(table.add(layer("Ma\xC3\x9F")).has_value());
  EXPECT_FALSE(table.add(layer("MASS")).has_value());
  EXPECT_EQ(table.size(), 2u);
}

TEST(Table, RemoveKeepsTheOrderOfTheRest) {
  Table<Layer> table;
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(table.add(layer(name)).has_value());
  // remove maps its argument like get ("b" to "B") and hands back the removed entry.
  auto removed = table.remove("b");
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(removed->name, "B");
  EXPECT_EQ(names(table), (std::vector<std::string>{"A", "C"}));
  // The key is gone, so a second removal finds nothing.
  EXPECT_FALSE(table.remove("B").has_value());
  ASSERT_TRUE(table.add(layer("b")).has_value());  // the name is free again, at the end
  EXPECT_EQ(names(table), (std::vector<std::string>{"A", "C", "b"}));
  EXPECT_NE(table.get("a"), nullptr);  // lookups still work after the shift
  EXPECT_NE(table.get("C"), nullptr);
}

TEST(Table, InsertTakesTheKeyAsGivenAndReplacesInPlace) {
  Table<Layer> table;
  ASSERT_TRUE(table.add(layer("A", 1)).has_value());
  ASSERT_TRUE(table.add(layer("B", 2)).has_value());
  // The key "B*1" is new, so no old entry comes back; the stored entry's name "b" has no bearing
  // on its key.
  EXPECT_FALSE(table.insert("B*1", layer("b", 3)).has_value());
  EXPECT_TRUE(table.contains_key("B*1"));
  EXPECT_FALSE(table.contains_key("b*1"));  // no case mapping for raw keys
  // An existing key is replaced where it stands and the old entry is returned.
  auto old = table.insert("A", layer("A2", 4));
  ASSERT_TRUE(old.has_value());
  EXPECT_EQ(old->handle, 1u);
  // "A2" keeps the first slot that "A" held; the raw-key entry sits at the end.
  EXPECT_EQ(names(table), (std::vector<std::string>{"A2", "B", "b"}));
}

TEST(Table, GetMutChangesTheStoredEntry) {
  Table<Layer> table;
  ASSERT_TRUE(table.add(layer("0")).has_value());
  ASSERT_TRUE(table.add(layer("Doors")).has_value());
  // get_mut maps the name like get and returns a pointer into the stored entry, so the change is
  // visible to later lookups.
  table.get_mut("doors")->locked = true;
  EXPECT_TRUE(table.get("DOORS")->locked);
  EXPECT_EQ(table.get_mut("windows"), nullptr);
  // for_each_mut visits every entry with its key; setting frozen on all of them reaches the first
  // entry "0".
  table.for_each_mut([](const std::string&, Layer& l) { l.frozen = true; });
  EXPECT_TRUE(table.get("0")->frozen);
}

}  // namespace
}  // namespace quillmar
