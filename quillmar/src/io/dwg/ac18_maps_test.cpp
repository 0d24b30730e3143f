/*
 * Tests the AC18 map readers on small files built with ByteBuilder. system_page wraps data in a
 * 20-byte header, reader_with places it at a chosen offset, and section_map_file lays out a
 * section map page followed by a page map pointing at it, so each section map test runs the page
 * map reader first, as real reading does. Error cases compare exact messages, including how a
 * short read is reported and where the reader's position ends up.
 */
#include "io/dwg/ac18_maps.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "byte_builder.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"

namespace quillmar {
namespace {

using testing_support::ByteBuilder;
using Bytes = std::vector<std::uint8_t>;

// A system page: the 20-byte header, then the data as given.
Bytes system_page(const Bytes& data, std::int32_t type = 1, std::optional<std::int32_t> decompressed = {},
                  std::optional<std::uint32_t> compressed = {}) {
  // The leading word is not checked by the reader; the sizes default to the data length so a type
  // 1 page reads as stored.
  ByteBuilder b;
  b.u32(0x41630E3B).i32(decompressed.value_or(static_cast<std::int32_t>(data.size())));
  b.u32(compressed.value_or(static_cast<std::uint32_t>(data.size()))).i32(type).u32(0).bytes(data);
  return b.take();
}

// One 8-byte (number, size) entry per pair, in the order given.
Bytes page_map_entries(std::initializer_list<std::pair<std::int32_t, std::int32_t>> entries) {
  ByteBuilder b;
  for (auto [number, size] : entries) b.i32(number).i32(size);
  return b.take();
}

DwgReader reader_with(const Bytes& page, std::size_t at) {
  DwgReader r;
  // The page starts at offset `at`, which is where the test then reads it.
  r.data = ByteBuilder(at).at(at).bytes(page).take();
  return r;
}

// Empty when nothing was reported, so a missing note fails the comparison rather than crashing.
std::string last_note(const DwgReader& r) {
  return r.notifications.notifications().empty() ? "" : r.notifications.notifications().back().text;
}

TEST(Ac18Maps, PageMapOffsetsFollowTheEntries) {
  // Entries with size 0 and -8 neither get records nor move the offset, leaving only pages 1 and
  // 2.
  DwgReader r = reader_with(system_page(page_map_entries({{1, 0x7400}, {-3, 0x200}, {2, 0x100}, {4, 0}, {5, -8}})), 0x40);
  FileHeader h;
  ASSERT_TRUE(read_ac18_page_map(r, h, 0x40).has_value());
  ASSERT_EQ(h.page_map.size(), 2u);
  EXPECT_EQ(h.page_map[1].offset, 0x100);
  EXPECT_EQ(h.page_map[1].size, 0x7400);
  EXPECT_EQ(h.page_map[2].offset, 0x7700);  // page -3 is not stored but moves the offset
  EXPECT_EQ(last_note(r), "AC18: Read 2 page records from page map");

  // A repeated page number keeps the later record; a compressed page map is expanded first.
  Bytes entries = page_map_entries({{1, 0x80}, {1, 0x40}});
  // A hand-built compressed stream that expands to the 16 entry bytes, with type 2 and a
  // decompressed size of 16, taking the decompression branch.
  Bytes compressed = {static_cast<std::uint8_t>(entries.size() - 3)};
  compressed.insert(compressed.end(), entries.begin(), entries.end());
  compressed.push_back(0x11);
  DwgReader c = reader_with(system_page(compressed, 2, static_cast<std::int32_t>(entries.size())), 0);
  FileHeader hc;
  ASSERT_TRUE(read_ac18_page_map(c, hc, 0).has_value());
  ASSERT_EQ(hc.page_map.size(), 1u);
  // The first record of page 1 sits at 0x100 with size 0x80, so the second starts at 0x180 and
  // replaces it.
  EXPECT_EQ(hc.page_map[1].offset, 0x180);
  EXPECT_EQ(hc.page_map[1].size, 0x40);
}

TEST(Ac18Maps, BadSystemPagesFail) {
  struct Case {
    const char* name;
    Bytes page;
    const char* message;
  };
  const Bytes entries = page_map_entries({{1, 0x100}});
  // Sizes over 2^31 print signed; a compressed size of 64 over 8 data bytes runs past the file;
  // the last two fail only because type 2 checks the decompressed size.
  const Case cases[] = {
      {"compressed size 0", system_page(entries, 1, {}, 0),
       "Invalid file format: Invalid AC18 page map compressed size: 0"},
      {"compressed size over 10,000,000", system_page(entries, 1, {}, 10'000'001),
       "Invalid file format: Invalid AC18 page map compressed size: 10000001"},
      {"compressed size above 2^31 prints signed", system_page(entries, 1, {}, 0xFFFFFFF0),
       "Invalid file format: Invalid AC18 page map compressed size: -16"},
      {"data past the end of the file", system_page(entries, 1, {}, 64), "IO error: failed to fill whole buffer"},
      {"negative decompressed size", system_page(entries, 2, -5), "Invalid file format: Invalid AC18 page map decompressed size: -5"},
      {"decompressed size over the page cap", system_page(entries, 2, 0x7FFFFFFF),
       "Invalid file format: Invalid AC18 page map decompressed size: 2147483647"},
  };
  for (const auto& c : cases) {
    DwgReader r = reader_with(c.page, 0);
    FileHeader h;
    auto result = read_ac18_page_map(r, h, 0);
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error().message(), c.message) << c.name;
  }
  DwgReader r = reader_with(system_page(entries), 0);
  FileHeader h;
  // From offset 12 only 16 bytes remain, fewer than the 20-byte header needs.
  EXPECT_EQ(read_ac18_page_map(r, h, 12).error().message(), "IO error: failed to fill whole buffer");
  // A failed read still leaves the reader's position where the cursor stopped, at the end of the
  // data.
  EXPECT_EQ(r.position, r.data.size());
}

// A section map page holding the given descriptors, placed at 0x100 as page 7 of the file's
// page map; the page map follows it.
struct SectionMapFile {
  DwgReader reader;
  FileHeader header;
};

SectionMapFile section_map_file(const Bytes& map_data) {
  Bytes map_page = system_page(map_data);
  // The page map goes straight after the section map page.
  const std::size_t page_map_at = 0x100 + map_page.size();
  ByteBuilder file(0x100);
  // Page 7's size equals the map page's length, so its running offset is 0x100, exactly where the
  // map page sits.
  file.at(0x100).bytes(map_page).bytes(system_page(page_map_entries({{7, static_cast<std::int32_t>(map_page.size())}})));
  SectionMapFile f;
  f.reader.data = file.take();
  // EXPECT rather than ASSERT, as fatal assertions cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(read_ac18_page_map(f.reader, f.header, page_map_at).has_value());
  return f;
}

// Field order matches the reader: size at 0, page count at 8, max page at 12, encoding at 20,
// encryption at 28, a 64-byte NUL-padded name cut to 64, then 16-byte page entries (id, compressed
// size, data offset).
void descriptor(ByteBuilder& b, std::uint64_t size, std::int32_t max_page, std::int32_t encoding, const std::string& name,
                std::initializer_list<std::array<std::int64_t, 3>> pages, std::int32_t encryption = 0) {
  b.u64(size).u32(static_cast<std::uint32_t>(pages.size())).i32(max_page).u32(0).i32(encoding).u32(0).i32(encryption);
  Bytes field(64, 0);
  std::copy(name.begin(), name.begin() + std::min<std::size_t>(name.size(), 64), field.begin());
  b.bytes(field);
  for (const auto& p : pages) b.i32(static_cast<std::int32_t>(p[0])).i32(static_cast<std::int32_t>(p[1])).i64(p[2]);
}

TEST(Ac18Maps, SectionMapDescriptors) {
  ByteBuilder map;
  // The count 3 plus 16 zero bytes make up the 20-byte map header.
  map.i32(3).zeros(16);
  const std::string long_name(64, 'N');
  descriptor(map, 100, 0x7400, 2, long_name, {{3, 50, 0}, {4, 60, 0x7400}}, 9);
  // The name starts with NUL, so it reads as empty and is dropped; its page entry is still
  // consumed, so the third descriptor stays aligned.
  descriptor(map, 5, 0x7400, 2, std::string("\0dropped", 8), {{5, 10, 0}});
  descriptor(map, 636, 0x7400, 2, "AcDb:Header", {});
  SectionMapFile f = section_map_file(map.take());
  ASSERT_TRUE(read_ac18_section_map(f.reader, f.header, 7).has_value());
  ASSERT_EQ(f.header.sections.size(), 2u);
  const SectionDescriptor& s = f.header.sections[0];
  EXPECT_EQ(s.name, long_name);  // 64 bytes without a NUL are all kept
  EXPECT_EQ(s.size, 100);
  EXPECT_EQ(s.page_count, 2);
  EXPECT_EQ(s.max_page_size, 0x7400);
  EXPECT_EQ(s.encoding, 2);
  EXPECT_EQ(s.encryption, 9);
  ASSERT_EQ(s.pages.size(), 2u);
  EXPECT_EQ(s.pages[1].page_id, 4);
  EXPECT_EQ(s.pages[1].compressed_size, 60);
  EXPECT_EQ(s.pages[1].data_offset, 0x7400);
  EXPECT_EQ(s.pages[1].decompressed_size, 0x7400);
  EXPECT_EQ(f.header.sections[1].name, "AcDb:Header");
  EXPECT_TRUE(f.header.sections[1].pages.empty());
  EXPECT_EQ(last_note(f.reader), "AC18: Read 2 section descriptors from section map");
}

TEST(Ac18Maps, SectionMapEdgeCases) {
  {
    SectionMapFile f = section_map_file(ByteBuilder().i32(0).zeros(16).take());
    ASSERT_TRUE(read_ac18_section_map(f.reader, f.header, 7).has_value());
    EXPECT_TRUE(f.header.sections.empty());
    EXPECT_EQ(last_note(f.reader), "AC18: Read 0 section descriptors from section map");
  }
  {
    SectionMapFile f = section_map_file(ByteBuilder().i32(0).zeros(16).take());
    // 0xFFFFFFFF becomes -1 after the cast to int32, and the message shows that value.
    EXPECT_EQ(read_ac18_section_map(f.reader, f.header, 0xFFFFFFFF).error().message(),
              "Invalid file format: AC18 section map page -1 not found in page records");
  }
  // The cuts end inside the 20-byte map header, one byte short of the descriptor, and one byte
  // short of its page entry.
  for (std::size_t cut : {10u, 20u + 95u, 20u + 96u + 15u}) {  // map header, descriptor, page entry cut short
    ByteBuilder map;
    map.i32(1).zeros(16);
    descriptor(map, 100, 0x7400, 2, "AcDb:Header", {{3, 50, 0}});
    Bytes data = map.take();
    data.resize(cut);
    SectionMapFile f = section_map_file(data);
    EXPECT_EQ(read_ac18_section_map(f.reader, f.header, 7).error().message(), "IO error: failed to fill whole buffer")
        << cut;
  }
}

TEST(Ac18Maps, DataPageHeaderUnmasking) {
  const std::uint64_t offset = 0x1A0;
  const std::uint32_t mask = kAc18DataPageMask ^ 0x1A0;
  // Masked words at offset 8 and at 16 and 20, the offset split as low 0x7400 and high 1.
  Bytes head = ByteBuilder(32).at(8).u32(0x7C00 ^ mask).at(16).u32(0x7400 ^ mask).u32(0x1 ^ mask).take();
  auto h = unmask_ac18_data_page_header(std::span<const std::uint8_t, 32>(head.data(), 32), offset);
  EXPECT_EQ(h.compressed_size, 0x7C00u);
  EXPECT_EQ(h.start_offset, 0x100007400u);
}

TEST(Ac18Maps, DescramblingIsItsOwnInverse) {
  std::array<std::uint8_t, kAc18InnerHeaderBytes> block{};
  descramble_ac18_file_header(block);
  // The stream starts with the high bytes of 1 * 214013 + 2531011 and its successors.
  EXPECT_EQ(block[0], ((1u * 214013u + 2531011u) >> 16) & 0xFF);
  descramble_ac18_file_header(block);
  // A second pass XORs the same stream again and restores the zero block.
  EXPECT_EQ(block, (std::array<std::uint8_t, kAc18InnerHeaderBytes>{}));
}

}  // namespace
}  // namespace quillmar
