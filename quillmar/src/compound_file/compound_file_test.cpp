/*
 * Tests parse_compound_file on files made with CompoundFileBuilder: every header and DIFAT layout,
 * the bytes kept around the file, payloads left whole when they cannot be read, damaged chains and
 * sibling trees, and the choice of each stream's content kind. The helper describe renders the
 * flat storage tree as one line of text, so a whole result can be checked in a single assertion.
 * The helpers stream_named and raw_bytes fetch a stream by name for byte checks. A final test
 * covers splitting and joining indexed chunks.
 */
#include "compound_file/compound_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compound_file_builder.hpp"

namespace quillmar {
namespace {

using testing_support::add_vba_project;
using testing_support::BuiltCompoundFile;
using testing_support::Bytes;
using testing_support::CompoundFileBuilder;
using testing_support::kNoSibling;
using testing_support::kRootEntry;

// Gives byte i the value seed + 13 * i, wrapping at 256. A different seed gives each stream
// different bytes, so a mix-up between streams would show. For example, seed 2 gives 2, 15, 28 and
// so on.
Bytes pattern(std::size_t size, std::uint8_t seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13);
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The letters follow the order of the alternatives in StreamContent: PropertySetStream,
// VbaDirStream, VbaModuleSource, RawStreamBytes. Reordering the variant would change every
// expected string.
char kind_letter(const StreamContent& content) {
  return "PDMR"[content.index()];
}

// The tree as text: "Root Entry{a:R,Sub{b:M}}", kinds P(roperty set), D(ir), M(odule), R(aw).
std::string describe(const CompoundFile& file, std::size_t index = 0) {
  if (file.storages.empty()) return "unparsed";
  const Storage& storage = file.storages[index];
  std::string out = storage.name + "{";
  for (std::size_t i = 0; i < storage.children.size(); ++i) {
    if (i > 0) out += ",";
    if (const auto* child = std::get_if<ChildStorage>(&storage.children[i])) {
      // Recursion is acceptable here, because these test trees are only a few storages deep.
      out += describe(file, child->index);
    } else {
      const auto& stream = std::get<StorageStream>(storage.children[i]);
      out += stream.name + ":" + kind_letter(stream.content);
    }
  }
  return out + "}";
}

// Returns the first stream of that name in walk order. When there is none it throws, which fails
// the test that asked.
const StorageStream& stream_named(const CompoundFile& file, std::string_view name) {
  for (const Storage& storage : file.storages) {
    for (const StorageChild& child : storage.children) {
      const auto* stream = std::get_if<StorageStream>(&child);
      if (stream && stream->name == name) return *stream;
    }
  }
  throw std::runtime_error("no stream " + std::string(name));
}

Bytes raw_bytes(const CompoundFile& file, std::string_view name) {
  // std::get throws when the stream was parsed as something other than raw bytes, so a stream that
  // was read as the wrong kind fails the test.
  return join_indexed_chunks(std::get<RawStreamBytes>(stream_named(file, name).content).bytes);
}

// Root: "small" (mini stream), "big" (regular sectors), storage "Sub" with "exact" (at the
// cutoff: regular) and "empty".
CompoundFileBuilder sample(CompoundFileBuilder::Options options = {}) {
  // Sector sizes with the default options: "small" at 100 bytes is under the 4096 cutoff and lives
  // in 64-byte mini sectors. "big" takes ten 512-byte sectors. "exact" is exactly 4096 bytes, and
  // since read_stream compares with size < cutoff, it uses regular sectors.
  CompoundFileBuilder b(options);
  b.add_stream(kRootEntry, "small", pattern(100, 1));
  b.add_stream(kRootEntry, "big", pattern(5000, 2));
  const auto sub = b.add_storage(kRootEntry, "Sub");
  b.add_stream(sub, "exact", pattern(4096, 3));
  b.add_stream(sub, "empty", {});
  return b;
}

TEST(CompoundFile, ReadsEveryLayout) {
  struct Case {
    std::string label;
    CompoundFileBuilder::Options options;
    std::size_t big;
  };
  // 70,000 bytes need about 137 sectors, more than one FAT sector's 128 entries. So with a single
  // header DIFAT slot, the second FAT sector has to be listed in a DIFAT sector.
  const Case cases[] = {
      {"version 3", {}, 5000},
      {"version 4", {.major_version = 4, .minor_version = 0x3E, .transaction_signature = 7}, 5000},
      {"FAT sectors listed in DIFAT sectors only", {.header_difat_entries = 0}, 5000},
      {"FAT sectors in the header and a DIFAT sector", {.header_difat_entries = 1}, 70000},
      {"version 4, 128-byte mini sectors", {.major_version = 4, .mini_sector_shift = 7}, 70000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CompoundFileBuilder b(c.options);
    b.add_stream(kRootEntry, "small", pattern(100, 1));
    b.add_stream(kRootEntry, "big", pattern(c.big, 2));
    const auto sub = b.add_storage(kRootEntry, "Sub");
    b.add_stream(sub, "exact", pattern(4096, 3));
    b.add_stream(sub, "empty", {});
    const BuiltCompoundFile built = b.build();
    // A case that allows fewer than the header's 109 DIFAT slots must really produce DIFAT
    // sectors, so that the DIFAT chain is exercised.
    if (c.options.header_difat_entries < 109) {
      EXPECT_FALSE(built.difat_sectors.empty());
    }
    const CompoundFile file = parse_compound_file(built.bytes);
    EXPECT_EQ(describe(file), "Root Entry{small:R,big:R,Sub{exact:R,empty:R}}");
    EXPECT_EQ(raw_bytes(file, "small"), pattern(100, 1));
    EXPECT_EQ(raw_bytes(file, "big"), pattern(c.big, 2));
    EXPECT_EQ(raw_bytes(file, "exact"), pattern(4096, 3));
    EXPECT_TRUE(raw_bytes(file, "empty").empty());
    EXPECT_TRUE(file.leading_chunks.empty());
    EXPECT_TRUE(file.trailing_chunks.empty());
    EXPECT_EQ(file.major_version, c.options.major_version);
    EXPECT_EQ(file.minor_version, 0x3E);
    EXPECT_EQ(file.transaction_signature, c.options.transaction_signature);
  }
}

TEST(CompoundFile, KeepsTheBytesAroundIt) {
  const Bytes inner = sample().build().bytes;
  const Bytes before = pattern(16, 9);
  const Bytes after = pattern(10, 5);
  const CompoundFile file = parse_compound_file(cat({before, inner, after}));
  ASSERT_NE(file.root(), nullptr);
  EXPECT_EQ(join_indexed_chunks(file.leading_chunks), before);
  EXPECT_EQ(join_indexed_chunks(file.trailing_chunks), after);

  // Sectors after the last one the FAT uses lie outside the extent.
  const Bytes spare(512, 0);
  // The extra zero sector is free in the FAT, so the extent ends after the last used sector, and
  // the spare sector joins the trailing bytes.
  const CompoundFile spared = parse_compound_file(cat({inner, spare, after}));
  EXPECT_EQ(join_indexed_chunks(spared.trailing_chunks), cat({spare, after}));

  // A FAT entry in use beyond the data takes the extent to the end.
  BuiltCompoundFile used_beyond = sample().build();
  // Sets FAT entry 127 to end of chain. That sector lies past the data, so used_beyond is set and
  // the extent runs to the end of the payload, leaving no trailing bytes.
  used_beyond.put_u32(used_beyond.sector_offset(used_beyond.fat_sectors[0]) + 4 * 127, 0xFFFFFFFE);
  const CompoundFile whole = parse_compound_file(cat({used_beyond.bytes, spare, after}));
  ASSERT_NE(whole.root(), nullptr);
  EXPECT_TRUE(whole.trailing_chunks.empty());
}

TEST(CompoundFile, UnreadablePayloadsStayWhole) {
  const Bytes good = sample().build().bytes;
  const auto patched = [&](std::size_t at, std::vector<std::uint8_t> values) {
    Bytes b = good;
    std::copy(values.begin(), values.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  BuiltCompoundFile no_root = sample().build();
  // Byte 66 is the object type. Setting the root entry's type to 1 (storage) leaves no entry of
  // type 5, so no root is found.
  no_root.bytes[no_root.entry_offset(0) + 66] = 1;
  BuiltCompoundFile fat_outside = sample().build();
  fat_outside.put_u32(76, 5000);
  BuiltCompoundFile difat_outside = sample().build();
  difat_outside.put_u32(68, 5000);
  // The DIFAT count of 1 lets the loop reach sector 5000, which lies outside the data.
  difat_outside.put_u32(72, 1);
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"no signature", pattern(5000, 0x40)},
      {"empty", {}},
      {"a signature and no header", Bytes(good.begin(), good.begin() + 511)},
      {"sector shift 13", patched(30, {13, 0})},
      {"sector shift 8", patched(30, {8, 0})},
      {"mini sector shift equal to the sector shift", patched(32, {9, 0})},
      {"mini sector shift 5", patched(32, {5, 0})},
      {"no FAT sector", patched(44, {0, 0, 0, 0})},
      {"FAT sector outside the data", fat_outside.bytes},
      {"DIFAT sector outside the data", difat_outside.bytes},
      {"no root entry", no_root.bytes},
  };
  for (const auto& [label, payload] : cases) {
    SCOPED_TRACE(label);
    const CompoundFile file = parse_compound_file(payload);
    EXPECT_EQ(file.root(), nullptr);
    EXPECT_EQ(join_indexed_chunks(file.leading_chunks), payload);
    EXPECT_TRUE(file.trailing_chunks.empty());
  }
  // Unparsed bytes are split into chunks of at most 4096 bytes, indexed from 0: 5000 bytes give
  // 4096 and 904.
  const CompoundFile pieces = parse_compound_file(pattern(5000, 0x40));
  ASSERT_EQ(pieces.leading_chunks.size(), 2u);
  EXPECT_EQ(pieces.leading_chunks[0].data.size(), 4096u);
  EXPECT_EQ(pieces.leading_chunks[0].index, 0u);
  EXPECT_EQ(pieces.leading_chunks[1].data.size(), 904u);
  EXPECT_EQ(pieces.leading_chunks[1].index, 1u);
}

TEST(CompoundFile, DamagedChains) {
  // "big" takes 10 sectors from sector 0 on; "exact" follows it.
  BuiltCompoundFile loop = sample().build();
  const std::size_t fat = loop.sector_offset(loop.fat_sectors[0]);
  // The chain now runs 0, 1, 2 and back to 1. Sector 1 is already claimed, so reading stops after
  // three sectors, which is 1536 bytes.
  loop.put_u32(fat + 4 * 2, 1);  // sector 2 leads back to sector 1
  const Bytes big = pattern(5000, 2);
  EXPECT_EQ(raw_bytes(parse_compound_file(loop.bytes), "big"), Bytes(big.begin(), big.begin() + 1536));

  BuiltCompoundFile short_chain = sample().build();
  // Entry 2 is "big", now claiming 6000 bytes. Its chain ends after ten sectors, so the result is
  // the 5120 bytes those sectors hold: the 5000 data bytes plus 120 zero padding bytes, not 6000.
  short_chain.set_stream(2, short_chain.start_sectors[2], 6000);
  EXPECT_EQ(raw_bytes(parse_compound_file(short_chain.bytes), "big"), cat({big, Bytes(120, 0)}));

  // Version 3 leaves the high word of a stream size undefined; version 4 reads it.
  BuiltCompoundFile high_word = sample().build();
  // Offset 124 is the high word of "small"'s stream size. Version 3 reads only the low word, so
  // the size stays 100 and the stream still comes from the mini stream.
  high_word.put_u32(high_word.entry_offset(1) + 124, 1);
  EXPECT_EQ(raw_bytes(parse_compound_file(high_word.bytes), "small"), pattern(100, 1));

  // Two streams on one chain: the sectors go to the first one read.
  BuiltCompoundFile shared = sample().build();
  // The walk reads "big" before "Sub"'s children, so "big" claims the chain first. The first
  // sector "exact" meets is already claimed, which leaves it empty.
  shared.set_stream(4, shared.start_sectors[2], 4096);  // "exact" starts where "big" does
  const CompoundFile file = parse_compound_file(shared.bytes);
  EXPECT_EQ(raw_bytes(file, "big"), pattern(5000, 2));
  EXPECT_TRUE(raw_bytes(file, "exact").empty());
}

TEST(CompoundFile, HeaderDifatSkipsFreeEntries) {
  CompoundFileBuilder b;
  b.add_stream(kRootEntry, "big", pattern(70000, 4));
  BuiltCompoundFile built = b.build();
  ASSERT_EQ(built.fat_sectors.size(), 2u);
  // A free marker sits between the two FAT sectors in the header's slots. The header loop drops
  // every marker value, so the two FAT sectors stay adjacent and the header's FAT count of 2 still
  // reaches the second one.
  built.put_u32(76, built.fat_sectors[0]);
  built.put_u32(80, 0xFFFFFFFF);
  built.put_u32(84, built.fat_sectors[1]);
  EXPECT_EQ(raw_bytes(parse_compound_file(built.bytes), "big"), pattern(70000, 4));
}

TEST(CompoundFile, SiblingTrees) {
  CompoundFileBuilder b(CompoundFileBuilder::Options{.root_name = ""});
  for (const char* name : {"a", "b", "c", "d", "e"}) b.add_stream(kRootEntry, name, pattern(10, 1));
  BuiltCompoundFile built = b.build();
  // The root's empty name reads as "Root Entry"; the in-order walk gives the order of adding.
  EXPECT_EQ(describe(parse_compound_file(built.bytes)), "Root Entry{a:R,b:R,c:R,d:R,e:R}");
  // Entries 1..5 hold a..e: c (3) is the tree's root with b (2) and e (5) below, a (1) below b
  // and d (4) below e. e's right sibling back to a lists a once.
  built.set_links(5, 4, 1, kNoSibling);
  EXPECT_EQ(describe(parse_compound_file(built.bytes)), "Root Entry{a:R,b:R,c:R,d:R,e:R}");
  // A sibling outside the directory ends its chain.
  built.set_links(5, 4, 400, kNoSibling);
  // Sibling numbers 400 and 300 lie past the directory, so each ends its own chain without
  // dropping any entry.
  built.set_links(1, 300, kNoSibling, kNoSibling);
  EXPECT_EQ(describe(parse_compound_file(built.bytes)), "Root Entry{a:R,b:R,c:R,d:R,e:R}");
  // An entry listed under one storage is not listed again under another.
  CompoundFileBuilder twice;
  const auto s1 = twice.add_storage(kRootEntry, "S1");
  const auto s2 = twice.add_storage(kRootEntry, "S2");
  const auto x = twice.add_stream(s1, "x", pattern(10, 1));
  BuiltCompoundFile both = twice.build();
  // S2's left sibling is S1 and its child is x. The root lists both storages, S1 then lists x, and
  // S2's child is already taken.
  both.set_links(s2, s1, kNoSibling, x);  // S1 is S2's left sibling
  EXPECT_EQ(describe(parse_compound_file(both.bytes)), "Root Entry{S1{x:R},S2{}}");
  // Neither is the root, nor a storage reached a second time.
  both.set_links(s2, s1, kNoSibling, s1);
  both.set_links(x, kNoSibling, 0, kNoSibling);
  EXPECT_EQ(describe(parse_compound_file(both.bytes)), "Root Entry{S1{x:R},S2{}}");
}

TEST(CompoundFile, StreamContents) {
  using testing_support::VbaDirWriter;
  using testing_support::vba_compress;
  const Bytes dir = vba_compress(VbaDirWriter().u16(3, 1252).module("M", "m", 0).bytes());
  const Bytes property_set = testing_support::property_set_stream({{{2, testing_support::property_i2(5)}}});
  CompoundFileBuilder b;
  // A VBA storage and its dir stream in any letter case.
  const auto vba = b.add_storage(kRootEntry, "vBa");
  b.add_stream(vba, "DiR", dir);
  b.add_stream(vba, "M", vba_compress("Sub A()"));
  // Outside a VBA storage a "dir" is still a dir stream; one that is no dir stream can be a
  // property set, else it stays raw.
  const auto other = b.add_storage(kRootEntry, "other");
  b.add_stream(other, "dir", dir);
  b.add_stream(other, "m", vba_compress("Sub A()"));
  const auto third = b.add_storage(kRootEntry, "third");
  // A "dir" stream that fails to parse as a dir stream but starts with FE FF becomes a property
  // set. "fe" has only one byte and stays raw, as does "DIR" holding 1, 2, 3.
  b.add_stream(third, "dir", property_set);
  b.add_stream(third, "\x05SummaryInformation", property_set);
  b.add_stream(third, "fe", {0xFE});
  const auto fourth = b.add_storage(kRootEntry, "fourth");
  b.add_stream(fourth, "DIR", {1, 2, 3});
  const CompoundFile file = parse_compound_file(b.build().bytes);
  EXPECT_EQ(describe(file),
            "Root Entry{vBa{DiR:D,M:M},other{dir:D,m:R},third{dir:P,\x05SummaryInformation:P,fe:R},fourth{DIR:R}}");
  EXPECT_EQ(std::get<VbaModuleSource>(stream_named(file, "M").content).source, "Sub A()");
}

std::string module_source(const CompoundFile& file, std::string_view stream) {
  return std::get<VbaModuleSource>(stream_named(file, stream).content).source;
}

TEST(CompoundFile, VbaProjects) {
  // Code page 0 leaves the dir's code page at 1252. The same module name bytes then give a
  // different UTF-8 text for each code page.
  for (const std::uint16_t code_page : {std::uint16_t{1251}, std::uint16_t{0}}) {
    SCOPED_TRACE(code_page);
    CompoundFileBuilder b(CompoundFileBuilder::Options{.major_version = 4});
    const auto macros = b.add_storage(kRootEntry, "Macros");
    // Each module is given as its name, stream name, performance cache bytes and source. The cache
    // comes before the source, so the text offsets equal the cache sizes, 5 and 700, and the cache
    // is kept as chunks.
    add_vba_project(b, macros, code_page,
                    {{"\xCC\xEE\xE4\xF3\xEB\xFC", "Module1", {1, 2, 3, 4, 5}, "Sub \xCF\xF0\xE8()\r\nEnd Sub"},
                     {"ThisDrawing", "ThisDrawing", pattern(700, 6), std::string(5000, 'x')}});
    const CompoundFile file = parse_compound_file(b.build().bytes);
    EXPECT_EQ(describe(file), "Root Entry{Macros{VBA{dir:D,Module1:M,ThisDrawing:M}}}");
    const auto& dir = std::get<VbaDirStream>(stream_named(file, "dir").content);
    const std::vector<VbaModuleInfo> modules = build_vba_modules(dir);
    ASSERT_EQ(modules.size(), 2u);
    const bool cyrillic = code_page == 1251;
    EXPECT_EQ(dir.code_page, cyrillic ? 1251 : 1252);
    EXPECT_EQ(modules[0].name, cyrillic ? "\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C"
                                        : "\xC3\x8C\xC3\xAE\xC3\xA4\xC3\xB3\xC3\xAB\xC3\xBC");
    EXPECT_EQ(modules[0].stream_name, "Module1");
    EXPECT_EQ(modules[0].text_offset, 5u);
    EXPECT_EQ(modules[1].text_offset, 700u);
    EXPECT_EQ(module_source(file, "Module1"),
              cyrillic ? "Sub \xD0\x9F\xD1\x80\xD0\xB8()\r\nEnd Sub" : "Sub \xC3\x8F\xC3\xB0\xC3\xA8()\r\nEnd Sub");
    EXPECT_EQ(module_source(file, "ThisDrawing"), std::string(5000, 'x'));
    const auto& cache = std::get<VbaModuleSource>(stream_named(file, "ThisDrawing").content).performance_cache;
    EXPECT_EQ(join_indexed_chunks(cache), pattern(700, 6));
  }
}

TEST(CompoundFile, PropertySetsInTheirCodePages) {
  using testing_support::property_i2;
  using testing_support::property_lpstr;
  CompoundFileBuilder b;
  // Property 1 carries each section's code page. -535 as a 16-bit value reads unsigned as 65001,
  // UTF-8, so the bytes of the second string pass through unchanged, while the first section
  // decodes from 1251.
  b.add_stream(kRootEntry, "\x05SummaryInformation",
               testing_support::property_set_stream({{{1, property_i2(1251)}, {2, property_lpstr("\xCF\xF0\xE8")}},
                                                     {{1, property_i2(-535)}, {2, property_lpstr("\xC3\xA9")}}}));
  const CompoundFile file = parse_compound_file(b.build().bytes);
  const auto& set = std::get<PropertySetStream>(stream_named(file, "\x05SummaryInformation").content);
  ASSERT_EQ(set.sections.size(), 2u);
  EXPECT_EQ(std::get<PropertyValue::Lpstr>(set.sections[0].properties[1].value.value).text, "\xD0\x9F\xD1\x80\xD0\xB8");
  EXPECT_EQ(std::get<PropertyValue::Lpstr>(set.sections[1].properties[1].value.value).text, "\xC3\xA9");
}

TEST(IndexedChunks, SplitAndJoin) {
  EXPECT_TRUE(split_into_indexed_chunks(Bytes{}).empty());
  // Join orders the chunks by index and keeps the order of chunks with equal indexes, so {3, 4}
  // still comes before {5}.
  const std::vector<IndexedChunk> pieces = {{{3, 4}, 1}, {{1, 2}, 0}, {{5}, 1}};
  EXPECT_EQ(join_indexed_chunks(pieces), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(indexed_chunks_size(pieces), 5u);
  EXPECT_EQ(join_indexed_chunks(split_into_indexed_chunks(pattern(9000, 3))), pattern(9000, 3));
}

}  // namespace
}  // namespace quillmar
