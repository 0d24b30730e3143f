/*
 * Tests the dictionary readers by writing records with the test BitWriter and reading them back.
 * The cases cover the flag layout across all versions, the entry-count cap and cut, the
 * printable-prefix cutting of names, the default handle's place after the entries, and
 * DICTIONARYVAR. A sentinel BD or trailing handle after each record checks that the reader stopped
 * at the right bit.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/dictionary_readers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;

constexpr double kSentinel = 4321.25;

// Writes each entry as the reader expects it: the name text, then a handle reference with code 2.
void write_entries(BitWriter& w, const std::vector<DictionaryEntry>& entries) {
  for (const DictionaryEntry& e : entries) w.text(e.name).handle(2, e.handle);
}

TEST(DictionaryReadersTest, DictionaryFlagsByVersion) {
  const std::vector<DictionaryEntry> entries = {{"ACAD_GROUP", 0x0D}, {"ACAD_LAYOUT", 0x1A}, {"", 0x1B}};
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    w.bl(3);
    // Flags go in each version's layout: nothing before R14, only the hard-owner RC for R14, and
    // the cloning BS then the RC from R2000.
    if (v == DwgVersion::AC1014) {
      w.rc(1);
    } else if (v >= DwgVersion::AC1015) {
      w.bs(1).rc(1);
    }
    write_entries(w, entries);
    w.bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(42), v);
    const Dictionary d = read_dictionary(s, kind_of(v));
    EXPECT_EQ(d.entries, entries);
    // Every written flag is 1, so hard_owner is true from R14 and cloning_flag is 1 from R2000;
    // earlier versions keep the zero defaults.
    EXPECT_EQ(d.hard_owner, v >= DwgVersion::AC1014);
    EXPECT_EQ(d.cloning_flag, v >= DwgVersion::AC1015 ? 1 : 0);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

TEST(DictionaryReadersTest, EntryCounts) {
  struct Case {
    std::int32_t stored;
    std::size_t written;
    std::size_t read;
  };
  // 150000 stored with 100001 written: the cap reads 100000; -1 reads none; a count beyond the
  // handles stops where they end.
  const Case cases[] = {{-1, 1, 0}, {0, 1, 0}, {150000, 100001, 100000}, {0x7FFFFFFF, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    BitWriter w = entity_writer(DwgVersion::AC1018);
    w.bl(c.stored).bs(0).rc(0);
    // Every entry is "N" with handle 0x100, so only the count matters. For 150000, one entry more
    // than the cap is written, so it is the cap and not the data that stops the read.
    for (std::size_t i = 0; i < c.written; ++i) w.text("N").handle(2, 0x100);
    RecordStreams s = open_entity_record(w.finish_record(42), DwgVersion::AC1018);
    const Dictionary d = read_dictionary(s, StreamReaderKind::AC18);
    EXPECT_EQ(d.entries.size(), c.read);
  }
}

TEST(DictionaryReadersTest, EntryNamesEndAtTheFirstUnprintableCharacter) {
  struct Case {
    std::string stored;
    std::string name;
  };
  // NUL, the first byte of the UTF-8 é and a tab each end the name; the tilde, U+007E, is the top
  // printable character and is kept.
  const Case cases[] = {{std::string("NAME\0junk", 9), "NAME"}, {"Caf\xC3\xA9s", "Caf"}, {"", ""},
                        {"tab\there", "tab"}, {"~ok~", "~ok~"}};
  for (const Case& c : cases) {
    EXPECT_EQ(printable_ascii_prefix(c.stored), c.name);
  }
  // Through the reader, from the UTF-16 string stream of R2007.
  BitWriter w = entity_writer(DwgVersion::AC1021);
  w.bl(1).bs(0).rc(0).text("Na\xC3\xAFve").handle(2, 0x20);
  RecordStreams s = open_entity_record(w.finish_record(42), DwgVersion::AC1021);
  // The name stops before the ï, leaving "Na", yet the handle 0x20 is still read after the whole
  // text.
  EXPECT_EQ(read_dictionary(s, StreamReaderKind::AC21).entries, (std::vector<DictionaryEntry>{{"Na", 0x20}}));
}

TEST(DictionaryReadersTest, DictionaryWithDefaultReadsItsDefaultLast) {
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1018, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    w.bl(2).bs(1).rc(0);
    write_entries(w, {{"Normal", 0x0F}, {"Custom", 0x30}});
    // The first handle is the default entry. The second is read back afterwards to show that the
    // reader took exactly one handle after the entries.
    w.handle(5, 0x0F).handle(5, 0x99);
    RecordStreams s = open_entity_record(w.finish_record(120), v);
    const DictionaryWithDefault d = read_dictionary_with_default(s);
    EXPECT_EQ(d.entries, (std::vector<DictionaryEntry>{{"Normal", 0x0F}, {"Custom", 0x30}}));
    EXPECT_EQ(d.default_entry_handle, 0x0Fu);
    EXPECT_EQ(d.cloning_flag, 1);
    EXPECT_FALSE(d.hard_owner);
    EXPECT_EQ(s.read_handle_reference(), 0x99u);
  }
}

TEST(DictionaryReadersTest, DictionaryVar) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1024}) {
    BitWriter w = entity_writer(v);
    w.rc(3).text("2").bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(121), v);
    EXPECT_EQ(read_dictionary_var(s), (DictionaryVarRecord{3, "2"}));
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

}  // namespace
}  // namespace quillmar
