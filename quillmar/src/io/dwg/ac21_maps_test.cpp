/*
 * Tests the AC1021 map readers on files built in memory. Ac21File writes Reed-Solomon interleaved
 * system pages at offsets relative to 0x480 and records the page map's location in the metadata;
 * read_section_map_of adds a page map that points the section map id at the page it placed. The
 * tests check metadata word offsets, running page offsets, a compressed page, each failure
 * message, failsafe reads of cut pages and how descriptors with missing names or pages are
 * handled.
 */
#include "io/dwg/ac21_maps.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "byte_builder.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "rs_coding.hpp"

namespace quillmar {
namespace {

using testing_support::ByteBuilder;
using testing_support::rs_interleave;
using Bytes = std::vector<std::uint8_t>;

// Text of the newest notification, or an empty string when there is none; the readers report their
// counts last.
std::string last_note(const DwgReader& r) {
  return r.notifications.notifications().empty() ? "" : r.notifications.notifications().back().text;
}

// Each pair becomes one 16-byte entry, size then id, in the order the page map reader expects.
Bytes page_map_data(std::initializer_list<std::pair<std::int64_t, std::int64_t>> entries) {
  ByteBuilder b;
  for (auto [size, id] : entries) b.i64(size).i64(id);
  return b.take();
}

// A file holding stored (uncompressed) system pages at relative offsets (+ 0x480 in the file).
struct Ac21File {
  ByteBuilder file{kAc21PagedAreaOffset};
  Ac21HeaderMetadata metadata;

  // Interleaves the data with k = 239 and the given factor and writes it 0x480 bytes past the
  // relative offset; returns the relative offset, the form the page map and metadata hold.
  std::int64_t place(std::int64_t relative, const Bytes& data, std::uint64_t factor = 1) {
    file.at(kAc21PagedAreaOffset + relative).bytes(rs_interleave(data, 239, factor));
    return relative;
  }
  // Places a stored page map at a relative offset, giving the metadata equal compressed and
  // uncompressed sizes and factor 1.
  void page_map_at(std::int64_t relative, const Bytes& data) {
    place(relative, data);
    metadata.pages_map_offset = relative;
    metadata.pages_map_size_compressed = metadata.pages_map_size_uncompressed = data.size();
    metadata.pages_map_correction_factor = 1;
  }
  // A reader over the built bytes with every other field at its default; the past-the-end test
  // relies on that default being a strict read.
  DwgReader reader() {
    DwgReader r;
    r.data = file.data();
    return r;
  }
};

TEST(Ac21Maps, MetadataWordsByOffset) {
  ByteBuilder words;
  // Word i holds 8*i, so each field should equal its byte offset; pages_map_offset is word 7 and
  // reads 0x38.
  for (std::uint64_t w = 0; w < 34; ++w) words.u64(w * 8);  // each word holds its own offset
  Bytes buffer = words.take();
  auto m = parse_ac21_header_metadata(buffer).value();
  EXPECT_EQ(m.pages_map_crc_compressed, 0x10u);
  EXPECT_EQ(m.pages_map_correction_factor, 0x18u);
  EXPECT_EQ(m.pages_map_offset, 0x38u);
  EXPECT_EQ(m.pages_map_size_uncompressed, 0x58u);
  EXPECT_EQ(m.sections_map_id, 0xC0u);
  EXPECT_EQ(m.sections_map_correction_factor, 0xD8u);
  EXPECT_EQ(m.random_seed, 0x100u);
  EXPECT_EQ(m.header_crc64, 0x108u);
  // One byte short of 0x110 must fail before any word is read.
  buffer.resize(271);
  EXPECT_EQ(parse_ac21_header_metadata(buffer).error().message(),
            "Invalid file format: AC1021 metadata buffer too small: 271 bytes, expected at least 0x110 (272)");
}

TEST(Ac21Maps, PageMapRunningOffsets) {
  Ac21File f;
  // Page 2 is given as id -2, and (0x99, 7) after the all-zero entry must never be read.
  f.page_map_at(0x40, page_map_data({{0x7400, 1}, {0x400, -2}, {0, 0}, {0x99, 7}}));
  DwgReader r = f.reader();
  FileHeader h;
  ASSERT_TRUE(read_ac21_page_map(r, h, f.metadata).has_value());
  ASSERT_EQ(h.page_map.size(), 2u);  // (0, 0) ends the map
  EXPECT_EQ(h.page_map[1].offset, 0);
  EXPECT_EQ(h.page_map[1].size, 0x7400);
  // Page 2 starts where page 1 ends: 0 + 0x7400.
  EXPECT_EQ(h.page_map[2].offset, 0x7400);
  EXPECT_EQ(last_note(r), "AC1021: Read 2 page records from page map");
}

TEST(Ac21Maps, CompressedPageMap) {
  // One 16-byte entry as a literal run of 16 (op 0x08), stored in the order 8-15, 0-7.
  Bytes entry = page_map_data({{0x100, 5}});
  Bytes compressed = {0x08};
  compressed.insert(compressed.end(), entry.begin() + 8, entry.end());
  compressed.insert(compressed.end(), entry.begin(), entry.begin() + 8);
  Ac21File f;
  // Placed with factor 2, the same factor the metadata gives, so the geometry the reader computes
  // matches the interleaving written; the sizes differ, so this exercises the decompressing path.
  f.place(0, compressed, 2);
  f.metadata.pages_map_size_compressed = compressed.size();
  f.metadata.pages_map_size_uncompressed = 16;
  f.metadata.pages_map_correction_factor = 2;
  DwgReader r = f.reader();
  FileHeader h;
  ASSERT_TRUE(read_ac21_page_map(r, h, f.metadata).has_value());
  // The one decoded entry gives page 5 its size.
  EXPECT_EQ(h.page_map.at(5).size, 0x100);
}

TEST(Ac21Maps, PageMapFailures) {
  struct Case {
    const char* name;
    Bytes data;
    const char* message;
  };
  Bytes eight_left = page_map_data({{0x100, 1}});
  // One full entry followed by eight zero bytes: the second entry is incomplete, so the reader
  // fails with the end-of-data message instead of stopping.
  eight_left.resize(24);
  // In the overflow case page 1 leaves the running offset at the maximum, so adding page 2's size
  // overflows and page 3 is never reached.
  const Case cases[] = {
      {"ends inside an entry", eight_left, "IO error: failed to fill whole buffer"},
      {"id without an absolute value", page_map_data({{0x100, std::numeric_limits<std::int64_t>::min()}}),
       "Invalid file format: AC1021 page map entry out of range: id -9223372036854775808"},
      {"offsets overflow", page_map_data({{std::numeric_limits<std::int64_t>::max(), 1}, {1, 2}, {1, 3}}),
       "Invalid file format: AC1021 page map offsets overflow at page 2"},
  };
  for (const auto& c : cases) {
    Ac21File f;
    f.page_map_at(0, c.data);
    DwgReader r = f.reader();
    FileHeader h;
    auto result = read_ac21_page_map(r, h, f.metadata);
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error().message(), c.message) << c.name;
  }
  struct SizeCase {
    std::uint64_t compressed, decompressed, factor;
    std::int64_t offset;
    const char* message;
  };
  // Each case fails before any byte of the empty file is read: a zero compressed size fails the
  // geometry, 1 << 30 decompressed bytes and a 32,000,000-byte compressed page exceed the page
  // bound, and offset -1 fails even with valid sizes.
  const SizeCase sizes[] = {
      {0, 0, 1, 0, "Invalid file format: Invalid page buffer size: 0 (compressed=0, factor=1, aligned=0)"},
      {16, 1u << 30, 1, 0, "Invalid file format: Invalid AC1021 system page size: compressed=16, decompressed=1073741824"},
      {32'000'000, 16, 1, 0,
       "Invalid file format: Invalid AC1021 system page size: compressed=32000000, decompressed=16"},
      {16, 16, 1, -1, "Invalid file format: Invalid AC1021 system page offset: -1"},
  };
  for (const auto& c : sizes) {
    Ac21File f;
    DwgReader r = f.reader();
    auto page = read_ac21_system_page(r, c.offset, c.compressed, c.decompressed, c.factor);
    ASSERT_FALSE(page.has_value()) << c.message;
    EXPECT_EQ(page.error().message(), c.message);
  }
}

TEST(Ac21Maps, SystemPagePastTheEndOfTheFile) {
  Ac21File f;
  Bytes data = page_map_data({{0x100, 1}, {0x100, 2}, {0x100, 3}});
  f.page_map_at(0, data);
  Bytes file = f.file.take();
  file.resize(kAc21PagedAreaOffset + 20);  // the first codeword column holds bytes 0, 239, ...
  DwgReader strict;
  strict.data = file;
  // The strict reader fails because the 48 data bytes are not all in the file.
  EXPECT_EQ(read_ac21_system_page(strict, 0, data.size(), data.size(), 1).error().message(),
            "IO error: failed to fill whole buffer");
  DwgReader r;
  r.data = file;
  r.failsafe = true;
  // Read failsafe, the same cut file decodes to the full 48 bytes: the first 20 from the file, the
  // rest zeros.
  auto page = read_ac21_system_page(r, 0, data.size(), data.size(), 1);
  ASSERT_TRUE(page.has_value());
  ASSERT_EQ(page->size(), data.size());
  EXPECT_TRUE(std::equal(page->begin(), page->begin() + 20, data.begin()));
  EXPECT_TRUE(std::all_of(page->begin() + 20, page->end(), [](std::uint8_t b) { return b == 0; }));
  // The position stops at the end of the file instead of moving past it.
  EXPECT_EQ(r.position, r.data.size());
  EXPECT_EQ(last_note(r), "Failsafe: system page at 0x480 lies past the end of the file; its missing bytes read as zeros");
  // Parity bytes missing at the end cost nothing: the data bytes are all there.
  Ac21File g;
  g.page_map_at(0, data);
  DwgReader p;
  Bytes cut = g.file.take();
  // Only what follows the 48 data bytes is cut.
  cut.resize(kAc21PagedAreaOffset + data.size());
  p.data = std::move(cut);
  EXPECT_EQ(read_ac21_system_page(p, 0, data.size(), data.size(), 1).value(), data);
}

// Writes a 64-byte descriptor, then the name bytes; name_length is passed apart from the name so a
// test can claim more bytes than follow. Max page size is 0x800, encoding 4, and the word at 40 is
// zero.
void descriptor(ByteBuilder& b, const Bytes& name, std::int64_t name_length, std::int64_t page_count,
                std::int64_t size = 852) {
  b.i64(size).i64(0x800).i64(0).i64(0).i64(name_length).i64(0).i64(4).i64(page_count).bytes(name);
}

// Each code unit becomes two bytes, low byte first, the UTF-16LE form the reader decodes.
Bytes utf16(const std::u16string& s) {
  Bytes out;
  for (char16_t c : s) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

// A 56-byte page record; crc -1 and checksum 0x1234 show how the notification pads its hex fields.
void page_record(ByteBuilder& b, std::int64_t id, std::int64_t comp, std::int64_t decomp) {
  b.i64(0).i64(0x300).i64(id).i64(decomp).i64(comp).i64(0x1234).i64(-1);
}

// The page map at 0x4000 gives page 3 offset 0 and page 4 offset 0x4000, so section map id 3
// resolves to the map placed at 0; r is replaced with the file's reader so the caller sees its
// notifications.
DwgResult<void> read_section_map_of(const Bytes& map, FileHeader& h, DwgReader& r) {
  Ac21File f;
  f.place(0, map);
  f.page_map_at(0x4000, page_map_data({{0x4000, 3}, {0x400, 4}, {0, 0}}));
  f.metadata.sections_map_id = 3;
  f.metadata.sections_map_size_compressed = f.metadata.sections_map_size_uncompressed = map.size();
  f.metadata.sections_map_correction_factor = 1;
  r = f.reader();
  if (auto p = read_ac21_page_map(r, h, f.metadata); !p) return p;
  return read_ac21_section_map(r, h, f.metadata);
}

TEST(Ac21Maps, SectionMapDescriptors) {
  ByteBuilder map;
  // Two trailing NULs in the name must be trimmed.
  Bytes header_name = utf16(u"AcDb:Header\0\0");
  descriptor(map, header_name, static_cast<std::int64_t>(header_name.size()), 1);
  page_record(map, 20, 732, 852);
  descriptor(map, {}, 0, 1);  // read with its page, then dropped
  page_record(map, 21, 10, 10);
  Bytes classes_name = utf16(u"AcDb:Classes");
  classes_name.push_back('X');  // an odd last byte is ignored
  // Claims five pages but only one record follows, so page_count stays 5 while one page is read.
  descriptor(map, classes_name, static_cast<std::int64_t>(classes_name.size()), 5);  // pages cut by the data
  page_record(map, 22, 100, 200);
  FileHeader h;
  DwgReader r;
  ASSERT_TRUE(read_section_map_of(map.take(), h, r).has_value());
  ASSERT_EQ(h.sections.size(), 2u);
  EXPECT_EQ(h.sections[0].name, "AcDb:Header");
  EXPECT_EQ(h.sections[0].size, 852);
  EXPECT_EQ(h.sections[0].max_page_size, 0x800);
  EXPECT_EQ(h.sections[0].encoding, 4);
  ASSERT_EQ(h.sections[0].pages.size(), 1u);
  const SectionPage& p = h.sections[0].pages[0];
  EXPECT_EQ(p.page_id, 20);
  EXPECT_EQ(p.page_size, 0x300);
  EXPECT_EQ(p.compressed_size, 732);
  EXPECT_EQ(p.decompressed_size, 852);
  EXPECT_EQ(h.sections[1].name, "AcDb:Classes");
  EXPECT_EQ(h.sections[1].page_count, 5);
  EXPECT_EQ(h.sections[1].pages.size(), 1u);
  // The per-page notification prints CRC and checksum as 18-character hex with the 0x prefix, so
  // -1 shows as sixteen F digits.
  const auto& notes = r.notifications.notifications();
  EXPECT_NE(std::find_if(notes.begin(), notes.end(),
                         [](const Notification& n) {
                           return n.text == "  Section 'AcDb:Header' page 20: CRC=0xFFFFFFFFFFFFFFFF, "
                                            "Checksum=0x0000000000001234, CompSize=732, DecompSize=852";
                         }),
            notes.end());
  EXPECT_EQ(last_note(r), "AC1021: Read 2 section descriptors from section map");
}

TEST(Ac21Maps, SectionMapStopsAtANameCutByTheData) {
  ByteBuilder map;
  Bytes name = utf16(u"AcDb:Header");
  descriptor(map, name, static_cast<std::int64_t>(name.size()), 0);
  // Claims a 1000-byte name with only 4 bytes left, so reading stops, only the first descriptor is
  // kept and the call still succeeds.
  descriptor(map, utf16(u"Ac"), 1000, 0);  // its name reaches past the data
  FileHeader h;
  DwgReader r;
  ASSERT_TRUE(read_section_map_of(map.take(), h, r).has_value());
  ASSERT_EQ(h.sections.size(), 1u);
  EXPECT_EQ(last_note(r), "AC1021: Read 1 section descriptors from section map");

  FileHeader missing;
  DwgReader r2;
  Ac21File f;
  // A page map holding only page 4, so the section map id cannot resolve.
  f.page_map_at(0, page_map_data({{0x100, 4}, {0, 0}}));
  f.metadata.sections_map_id = 0x1'00000003;  // low 32 bits: 3
  r2 = f.reader();
  ASSERT_TRUE(read_ac21_page_map(r2, missing, f.metadata).has_value());
  // The message shows the truncated id 3, not the full 64-bit value.
  EXPECT_EQ(read_ac21_section_map(r2, missing, f.metadata).error().message(),
            "Invalid file format: Section map page ID 3 not found in page records");
}

}  // namespace
}  // namespace quillmar
