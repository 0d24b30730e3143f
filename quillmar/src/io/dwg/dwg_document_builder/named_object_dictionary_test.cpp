/*
 * Unit tests for the root-dictionary repair, built on bare documents whose handle seed starts at
 * 0x500, so a rebuilt root is expected at 0x500 and the seed at 0x501. The helpers insert
 * dictionaries and other objects directly into the object map. The cases cover keeping a valid
 * root, adopting the fullest ownerless dictionary, building an empty root, and rebuilding a lost
 * root with standard and orphaned entries. They also check that a vote tie resolves the same way
 * in separate processes.
 */
#include "io/dwg/dwg_document_builder/named_object_dictionary.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "util/format.hpp"

namespace quillmar {
namespace {

// Returns the stored dictionary so that callers can set further fields, as lost_root_drawing does
// with entries.
Dictionary& add_dictionary(Document& d, Handle handle, Handle owner, std::vector<DictionaryEntry> entries = {}) {
  Dictionary dictionary;
  dictionary.handle = handle;
  dictionary.owner_handle = owner;
  dictionary.entries = std::move(entries);
  d.objects.insert_or_assign(handle, Object(std::move(dictionary)));
  return std::get<Dictionary>(d.objects.at(handle));
}

template <class T>
void add_object(Document& d, Handle handle) {
  T object;
  object.handle = handle;
  d.objects.insert_or_assign(handle, Object(std::move(object)));
}

// std::get throws when the header's root is no DICTIONARY, which fails the test.
const Dictionary& root_of(const Document& d) {
  return std::get<Dictionary>(d.objects.at(d.header.named_objects_dictionary_handle));
}

// Renders each entry as its name and hex handle, e.g. "ACAD_GROUP 0xD", so whole entry lists
// compare in one expectation.
std::vector<std::string> entry_texts(const Dictionary& dictionary) {
  std::vector<std::string> out;
  for (const DictionaryEntry& e : dictionary.entries) out.push_back(e.name + " " + format_hex(e.handle));
  return out;
}

Document drawing() {
  Document d{Document::Bare{}};
  d.header.handle_seed = 0x500;
  return d;
}

TEST(NamedObjectDictionary, NamesCompareWithoutAsciiCase) {
  const std::vector<std::string> names = {"ACAD_GROUP", "CannoScale"};
  EXPECT_TRUE(contains_name_ignore_case(names, "cannoscale"));
  EXPECT_FALSE(contains_name_ignore_case(names, "CANNOSCALE2"));
  EXPECT_FALSE(contains_name_ignore_case(std::vector<std::string>{}, ""));
  // UTF-8 é and É differ only outside ASCII, so no folding applies.
  EXPECT_FALSE(contains_name_ignore_case(std::vector<std::string>{"\xC3\xA9"}, "\xC3\x89"));  // ASCII only
}

TEST(NamedObjectDictionary, AValidRootStays) {
  Document d = drawing();
  d.header.named_objects_dictionary_handle = 0x0C;
  add_dictionary(d, 0x0C, 0);
  add_dictionary(d, 0x40, 0, {{"a", 0x1}, {"b", 0x2}});
  repair_named_object_dictionary(d);
  EXPECT_EQ(d.header.named_objects_dictionary_handle, 0x0Cu);
  EXPECT_EQ(d.objects.size(), 2u);
  // Keeping the root adds no object and draws no handle from the seed.
  EXPECT_EQ(d.header.handle_seed, 0x500u);
}

TEST(NamedObjectDictionary, TheFullestOwnerlessDictionaryIsAdopted) {
  std::vector<DictionaryEntry> five(5, DictionaryEntry{"x", 0x99});
  for (const bool with_default : {false, true}) {
    Document d = drawing();
    d.header.named_objects_dictionary_handle = 0x0C;
    if (with_default) {
      add_object<DictionaryWithDefault>(d, 0x0C);
    } else {
      add_object<XRecord>(d, 0x0C);
    }
    // 0x1A and 0x3C tie at five entries and the larger, 0x3C, wins; 0x50 has eight entries but an
    // owner, so it is no candidate.
    add_dictionary(d, 0x1A, 0, five);
    add_dictionary(d, 0x3C, 0, five);
    add_dictionary(d, 0x2B, 0, {{"y", 0x1}});
    add_dictionary(d, 0x50, 0x1A, std::vector<DictionaryEntry>(8, DictionaryEntry{"z", 0x1}));  // owned
    repair_named_object_dictionary(d);
    EXPECT_EQ(d.header.named_objects_dictionary_handle, 0x3Cu);
    EXPECT_EQ(d.objects.size(), 5u);  // the object under the old handle stays
  }
  Document empty_ones = drawing();
  // Dictionaries with no entries can still be adopted; the tie again goes to the larger handle.
  add_dictionary(empty_ones, 0x20, 0);
  add_dictionary(empty_ones, 0x21, 0);
  repair_named_object_dictionary(empty_ones);
  EXPECT_EQ(empty_ones.header.named_objects_dictionary_handle, 0x21u);
}

TEST(NamedObjectDictionary, ADrawingWithoutObjectsGetsAnEmptyRoot) {
  Document d = drawing();
  d.header.named_objects_dictionary_handle = 0x0C;
  repair_named_object_dictionary(d);
  EXPECT_EQ(d.header.named_objects_dictionary_handle, 0x500u);
  ASSERT_EQ(d.objects.size(), 1u);
  const Dictionary& root = root_of(d);
  EXPECT_TRUE(root.entries.empty());
  EXPECT_EQ(root.handle, 0x500u);
  EXPECT_EQ(root.owner_handle, 0u);
  EXPECT_EQ(root.cloning_flag, 1u);
  EXPECT_FALSE(root.hard_owner);
  EXPECT_EQ(d.header.handle_seed, 0x501u);
  // The new root is given no reactor list.
  EXPECT_FALSE(d.object_reactors.contains(0x500));
}

// A root lost to damage: every other dictionary names it in its reactors or has an owner.
Document lost_root_drawing() {
  Document d = drawing();
  d.header.named_objects_dictionary_handle = 0x0C;
  d.header.group_dictionary_handle = 0x0D;
  d.header.plot_style_dictionary_handle = 0x0E;
  d.header.material_dictionary_handle = 0x0F;  // names an XRECORD: no entry
  d.header.layout_dictionary_handle = 0x77;    // names nothing
  add_dictionary(d, 0x0D, 0x0C).entries = {{"*A1", 0x100}};
  add_object<DictionaryWithDefault>(d, 0x0E);
  std::get<DictionaryWithDefault>(d.objects.at(0x0E)).owner_handle = 0x0C;
  add_object<XRecord>(d, 0x0F);
  add_object<Group>(d, 0x100);
  add_object<Layout>(d, 0x101);
  add_object<Scale>(d, 0x102);
  add_object<Material>(d, 0x103);
  add_object<DictionaryVar>(d, 0x104);
  add_dictionary(d, 0x2F4, 0x0C, {{"Layout1", 0x101}, {"*A2", 0x100}});  // layouts: a recovered name
  add_dictionary(d, 0x2F0, 0x0C, {{"*A3", 0x100}, {"Model", 0x101}});    // layouts first, by kind
  add_dictionary(d, 0x2F5, 0x0C, {{"gone", 0x999}});                      // names nothing
  add_dictionary(d, 0x2F6, 0x0C, {{"CannoScale", 0x104}});
  add_dictionary(d, 0x2F7, 0x0C, {{"acdsrecords", 0x999}});
  add_dictionary(d, 0x2F8, 0x2F0, {{"1:1", 0x102}});                      // a third owner stays
  add_dictionary(d, 0x2F9, 0, {{"m", 0x103}});
  add_object<XRecord>(d, 0x300);
  // Only 0x0C gets votes: 0x2F0 in 0x2F8's list is itself a dictionary, and 0x300's list is not
  // counted because 0x300 is no dictionary.
  d.object_reactors = {{0x0D, {0x0C}}, {0x2F4, {0x0C}}, {0x2F0, {0x0C}}, {0x2F5, {0x0C, 0x0C}},
                       {0x2F6, {0x0C}}, {0x2F7, {0x0C}}, {0x2F8, {0x2F0, 0x0C}}, {0x2F9, {0x0C}},
                       {0x300, {0x0C}}, {0x0E, {0x0C}}};
  return d;
}

TEST(NamedObjectDictionary, ALostRootIsRebuiltWithStandardAndOrphanedDictionaries) {
  Document d = lost_root_drawing();
  d.objects.erase(0x2F9);  // no ownerless dictionary left to adopt
  d.object_reactors.erase(0x2F9);
  repair_named_object_dictionary(d);
  const Handle root = 0x500;
  ASSERT_EQ(d.header.named_objects_dictionary_handle, root);
  // Standard entries come first in table order: the layout handle 0x77 names nothing and 0x0F is
  // an XRECORD, so only the group and plot-style ones enter. Orphans follow in ascending order:
  // 0x2F0 takes ACAD_LAYOUT, so 0x2F4 clashes and is recovered. 0x0D and 0x0E are not repeated
  // because their reactors were already rewritten.
  EXPECT_EQ(entry_texts(root_of(d)),
            (std::vector<std::string>{"ACAD_GROUP 0xD", "ACAD_PLOTSTYLENAME 0xE", "ACAD_LAYOUT 0x2F0",
                                      "RECOVERED_2F4 0x2F4", "RECOVERED_2F5 0x2F5", "AcDbVariableDictionary 0x2F6",
                                      "ACAD_ACDSRECORDS 0x2F7", "ACAD_SCALELIST 0x2F8"}));
  EXPECT_EQ(std::get<Dictionary>(d.objects.at(0x0D)).owner_handle, root);
  EXPECT_EQ(std::get<DictionaryWithDefault>(d.objects.at(0x0E)).owner_handle, root);
  EXPECT_EQ(std::get<Dictionary>(d.objects.at(0x2F4)).owner_handle, root);
  // 0x2F8's owner was 0x2F0, not the lost root, so it stays, though 0x2F8 is entered and its
  // reactor rewritten.
  EXPECT_EQ(std::get<Dictionary>(d.objects.at(0x2F8)).owner_handle, 0x2F0u);
  EXPECT_EQ(d.object_reactors.at(0x0D), (std::vector<Handle>{root}));
  EXPECT_EQ(d.object_reactors.at(0x2F5), (std::vector<Handle>{root, root}));
  EXPECT_EQ(d.object_reactors.at(0x2F8), (std::vector<Handle>{0x2F0, root}));
  EXPECT_EQ(d.object_reactors.at(0x300), (std::vector<Handle>{0x0C}));  // no dictionary
  EXPECT_EQ(d.header.handle_seed, 0x501u);
}

// Two handles that equally many dictionaries name: the larger stands for the lost root, whatever
// the order of the reactor map (its hash is seeded per process).
Handle tie_winner() {
  Document d = drawing();
  d.header.named_objects_dictionary_handle = 0x0C;
  // 0x40 to 0x4F name 0x0C and 0x50 to 0x5F name 0x0B, sixteen votes each, so the tie goes to 0x0C
  // and only its sixteen children enter. All are owned by 0x0C, so none can be adopted first.
  for (Handle child = 0x40; child < 0x60; ++child) {
    add_dictionary(d, child, 0x0C);
    d.object_reactors[child] = {child < 0x50 ? Handle{0x0C} : Handle{0x0B}};
  }
  repair_named_object_dictionary(d);
  const Dictionary& root = root_of(d);
  EXPECT_EQ(root.entries.size(), 16u);
  return root.entries.empty() ? 0 : root.entries.front().handle;
}

TEST(NamedObjectDictionary, AVoteTieGoesToTheLargerHandle) {
  EXPECT_EQ(tie_winner(), 0x40u);  // the children of 0x0C, ascending
  // The environment variable makes the run print its winner for the process test below.
  if (std::getenv("QUILLMAR_PRINT_TIE_WINNER") != nullptr) std::printf("tie-winner %s\n", format_hex(tie_winner()).c_str());
}

// The same in two fresh processes, each with its own hash seed.
TEST(NamedObjectDictionary, AVoteTieGivesTheSameRootInTwoProcesses) {
  const auto run = [] {
    // Re-runs this same binary through /proc/<pid>/exe (Linux only), filtered to the tie test, and
    // keeps its last tie-winner line.
    const std::string command =
        "QUILLMAR_PRINT_TIE_WINNER=1 /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=NamedObjectDictionary.AVoteTieGoesToTheLargerHandle 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        const std::string line = buffer;
        if (line.rfind("tie-winner ", 0) == 0) out = line;
      }
      pclose(pipe);
    }
    // The result is an empty string when popen fails or nothing is printed, which fails the first
    // expectation.
    return out;
  };
  const std::string first = run();
  EXPECT_EQ(first, "tie-winner 0x40\n");
  EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace quillmar
