/*
 * Tests open_container and read_section_data against the fixture drawings and against small
 * headers assembled byte by byte. The fixture tests check that every supported file opens, that
 * each named section reads back at its listed size, and that every page of the paged layouts
 * decodes to its declared size. The built headers check R13-R2000 locator parsing, R2004 and R2007
 * header failures, and where the reader's position stops. Each test builds a fresh strict
 * DwgReader, calls open_container first, then passes the returned FileHeader to read_section_data
 * with the same reader.
 */
#include "io/dwg/dwg_reader/container.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "byte_builder.hpp"
#include "fixtures.hpp"
#include "io/dwg/ac18_maps.hpp"
#include "io/dwg/ac21_maps.hpp"
#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/decompressor_ac18.hpp"
#include "io/dwg/decompressor_ac21.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "io/dwg/reed_solomon.hpp"
#include "io/dwg/section_data.hpp"
#include "paged_dwg.hpp"

namespace quillmar {
namespace {

using testing_support::ByteBuilder;
using Bytes = std::vector<std::uint8_t>;

// Starts each test from a reader whose cursor is 0, so a later check of `position` measures only
// what open_container consumed.
DwgReader reader_of(Bytes data, bool failsafe = false) {
  DwgReader r;
  r.data = std::move(data);
  r.failsafe = failsafe;
  return r;
}

// Matches a whole notification text anywhere in the list, for checks where only presence matters
// and not order.
bool has_note(const DwgReader& r, const std::string& text) {
  const auto& n = r.notifications.notifications();
  return std::any_of(n.begin(), n.end(), [&](const Notification& x) { return x.text == text; });
}

// Every named section of an opened container, in map order (locators by name).
std::vector<std::string> section_names(const FileHeader& h) {
  // Locators come first and paged sections after; the expected listings below are written in this
  // order.
  std::vector<std::string> names;
  for (const auto& [name, location] : h.ac15_locators) names.push_back(name);
  for (const auto& s : h.sections) names.push_back(s.name);
  return names;
}

// Opens every fixture in the two folders and reads every section it names. Each read must succeed
// with the size its descriptor gives, and no Error notification may appear.
TEST(Container, EveryFixtureOpensAndEverySectionReads) {
  REQUIRE_FIXTURES(root);
  std::size_t files = 0;
  for (const char* dir : {"versions", "entities"}) {
    for (const auto& path : testing_support::dwg_fixtures(dir)) {
      ++files;
      DwgReader r = reader_of(testing_support::read_file(path));
      auto header = open_container(r);
      ASSERT_TRUE(header.has_value()) << path << ": " << header.error().chain();
      // With a start position of 0, `rfind` can only match at the start, so this is a prefix test
      // on the first notification.
      EXPECT_EQ(r.notifications.notifications().front().text.rfind("Reading DWG file version: AC10", 0), 0u) << path;
      for (const std::string& name : section_names(*header)) {
        auto data = read_section_data(r, name, *header);
        // R2000 files may keep an empty ObjFreeSpace locator, the one section that cannot be read.
        if (!data && data.error().message() == "Parse error: Section '" + name + "' has zero size") continue;
        ASSERT_TRUE(data.has_value()) << path << " " << name << ": " << data.error().chain();
        // The size is checked only when the header has a descriptor for the name.
        if (const SectionDescriptor* s = find_section(*header, name)) {
          EXPECT_EQ(data->size(), std::uint64_t(s->size));
        }
      }
      const auto& notes = r.notifications.notifications();
      EXPECT_TRUE(std::none_of(notes.begin(), notes.end(),
                               [](const Notification& n) { return n.level == NotificationLevel::Error; }))
          << path;
    }
  }
  // Guards against an empty fixture folder passing the test without checking anything.
  EXPECT_GE(files, 100u);
}

TEST(Container, NamedSectionsOfEachVersion) {
  REQUIRE_FIXTURES(root);
  struct Case {
    const char* file;
    const char* tag;
    // Each entry is the expected `listing` string built below, entries joined by single spaces.
    const char* sections;  // name=extracted size, in map order (locators by name)
  };
  const Case cases[] = {
      {"example_r13.dwg", "AC1012",
       "AcDb:AcDbObjects=472231 AcDb:Classes=2517 AcDb:Handles=12310 AcDb:Header=466 AcDb:ObjFreeSpace=53 "
       "AcDb:Template=4"},
      {"example_r14.dwg", "AC1014",
       "AcDb:AcDbObjects=402573 AcDb:Classes=2630 AcDb:Handles=2528 AcDb:Header=467 AcDb:ObjFreeSpace=0 "
       "AcDb:Template=4"},
      {"example_2000.dwg", "AC1015",
       "AcDb:AcDbObjects=552564 AcDb:AuxHeader=123 AcDb:Classes=2490 AcDb:Handles=2184 AcDb:Header=578 "
       "AcDb:ObjFreeSpace=0 AcDb:Template=4"},
      {"example_2004.dwg", "AC1018",
       "AcDb:AppInfoHistory=1296 AcDb:AppInfo=698 AcDb:Preview=31439 AcDb:SummaryInfo=64 AcDb:RevHistory=16 "
       "AcDb:AcDbObjects=364646 AcDb:ObjFreeSpace=53 AcDb:Template=4 AcDb:Handles=2167 AcDb:Classes=2645 "
       "AcDb:AuxHeader=123 AcDb:Header=636"},
      {"example_2007.dwg", "AC1021",
       "AcDb:AppInfoHistory=1296 AcDb:AppInfo=698 AcDb:Preview=302255 AcDb:SummaryInfo=78 AcDb:RevHistory=16 "
       "AcDb:AcDbObjects=417109 AcDb:ObjFreeSpace=53 AcDb:Template=6 AcDb:Handles=1739 AcDb:Classes=4538 "
       "AcDb:AuxHeader=123 AcDb:Header=852"},
      {"example_2010.dwg", "AC1024",
       "AcDb:AppInfoHistory=1296 AcDb:AppInfo=698 AcDb:Preview=302255 AcDb:SummaryInfo=78 AcDb:RevHistory=16 "
       "AcDb:AcDbObjects=359774 AcDb:ObjFreeSpace=89 AcDb:Template=6 AcDb:Handles=1721 AcDb:Classes=4542 "
       "AcDb:AuxHeader=123 AcDb:Header=873"},
      {"example_2013.dwg", "AC1027",
       "AcDb:AcDsPrototype_1b=20352 AcDb:AppInfoHistory=1296 AcDb:AppInfo=698 AcDb:Preview=5486 "
       "AcDb:SummaryInfo=78 AcDb:RevHistory=16 AcDb:AcDbObjects=227171 AcDb:ObjFreeSpace=89 AcDb:Template=6 "
       "AcDb:Handles=1488 AcDb:Classes=4542 AcDb:AuxHeader=123 AcDb:Header=874"},
      {"example_2018.dwg", "AC1032",
       "AcDb:AcDsPrototype_1b=16768 AcDb:AppInfoHistory=1296 AcDb:AppInfo=698 AcDb:Preview=5800 "
       "AcDb:SummaryInfo=78 AcDb:RevHistory=16 AcDb:AcDbObjects=238919 AcDb:ObjFreeSpace=89 AcDb:Template=6 "
       "AcDb:Handles=1460 AcDb:Classes=4542 AcDb:AuxHeader=129 AcDb:Header=870"},
  };
  // The reference bytes are the first 16 of the first case (R13). Each later version must start
  // both sections with the same bytes.
  std::optional<Bytes> header_start, classes_start;
  for (const auto& c : cases) {
    DwgReader r = reader_of(testing_support::read_file(root / "dwg" / "versions" / c.file));
    auto header = open_container(r);
    ASSERT_TRUE(header.has_value()) << c.file;
    EXPECT_EQ(header->version_tag, c.tag);
    std::string listing;
    for (const std::string& name : section_names(*header)) {
      auto data = read_section_data(r, name, *header);
      // A failed read is listed as size 0, so the `ObjFreeSpace=0` entries of R14 and R2000 are
      // the zero-size locators the previous test skips.
      listing += (listing.empty() ? "" : " ") + name + "=" + std::to_string(data ? data->size() : 0);
    }
    EXPECT_EQ(listing, c.sections) << c.file;
    // The header and classes sections open with the same marker bytes in every layout.
    auto head = read_section_data(r, "AcDb:Header", *header).value();
    auto classes = read_section_data(r, "AcDb:Classes", *header).value();
    // Both sections must hold 16 bytes before the slices below take them.
    ASSERT_GE(head.size(), 16u);
    ASSERT_GE(classes.size(), 16u);
    if (!header_start) header_start = Bytes(head.begin(), head.begin() + 16);
    if (!classes_start) classes_start = Bytes(classes.begin(), classes.begin() + 16);
    EXPECT_EQ(Bytes(head.begin(), head.begin() + 16), *header_start) << c.file;
    EXPECT_EQ(Bytes(classes.begin(), classes.begin() + 16), *classes_start) << c.file;
  }
}

// Decodes every page of every paged fixture on its own: R2004-family compressed pages expand
// to exactly the section's page size, R2007 compressed pages to exactly their declared size.
TEST(Container, EveryPageDecompressesToItsDeclaredSize) {
  // Page ids come from each section's page list and are looked up in the page map to get the file
  // offset and size of the page.
  REQUIRE_FIXTURES(root);
  std::size_t pages = 0;
  for (const char* dir : {"versions", "entities"}) {
    for (const auto& path : testing_support::dwg_fixtures(dir)) {
      DwgReader r = reader_of(testing_support::read_file(path));
      auto header = open_container(r).value();
      const std::span<const std::uint8_t> file(r.data);
      for (const auto& s : header.sections) {
        for (const auto& p : s.pages) {
          SCOPED_TRACE(path.string() + " " + s.name + " page " + std::to_string(p.page_id));
          const PageRecord record = header.page_map.at(static_cast<std::int32_t>(p.page_id));
          if (header.is_ac18_layout) {
            const auto offset = static_cast<std::uint64_t>(record.offset);
            // Each R2004-family data page starts with a 32-byte masked header. Unmasking it takes
            // the page's file offset, and the compressed payload follows it.
            auto h = unmask_ac18_data_page_header(file.subspan(offset).first<32>(), offset);
            // Header plus payload must fit in the record. For example, a record of size 0x7400
            // allows a payload of at most 0x73E0 bytes.
            ASSERT_LE(32 + h.compressed_size, static_cast<std::uint64_t>(record.size));
            auto data = file.subspan(offset + 32, h.compressed_size);
            // Encoding 2 is expanded and must fill the section's page size exactly. Any other
            // encoding is only checked not to exceed that size.
            if (s.encoding == 2) {
              EXPECT_EQ(decompress_ac18(data, s.max_page_size).size(), std::uint64_t(s.max_page_size));
            } else {
              EXPECT_LE(h.compressed_size, std::uint64_t(s.max_page_size));
            }
          } else if (s.encoding == 1) {
            // For R2007 encoding 1, the check is only that the declared bytes lie inside the file,
            // counted from the paged area.
            EXPECT_LE(record.offset + kAc21PagedAreaOffset + p.decompressed_size, file.size());
          } else {
            // With factor 1, this gives the Reed-Solomon buffer length to read, the total data
            // length, and the number of codewords to de-interleave.
            auto g = compute_page_buffer_size(p.compressed_size, 1, kRsDataPageDataBytes).value();
            const auto at = record.offset + kAc21PagedAreaOffset;
            ASSERT_LE(at + g.buffer_size, file.size());
            // Gathered as a stored page, then expanded here to see how far its opcodes reach.
            Bytes data = decode_rs_interleaved_page(file.subspan(at, g.buffer_size), g.total, g.codeword_count,
                                                    kRsDataPageDataBytes, p.compressed_size, p.compressed_size);
            // Only pages whose two sizes differ are expanded. Both input and output get 64 zero
            // bytes beyond their sizes, and the decoder must still report exactly the declared
            // size.
            if (p.compressed_size != p.decompressed_size) {
              data.resize(data.size() + 64);
              Bytes out(p.decompressed_size + 64);
              EXPECT_EQ(decompress_ac21(data, 0, p.compressed_size, out), std::uint64_t(p.decompressed_size));
            }
          }
          ++pages;
        }
      }
    }
  }
  // Guards against the loops finding no pages.
  EXPECT_GT(pages, 500u);
}

TEST(Container, OlderVersionsAreUnsupported) {
  REQUIRE_FIXTURES(root);
  const std::pair<const char*, const char*> cases[] = {{"r10-entities.dwg", "AC1006"},
                                                       {"r11-entities-2d.dwg", "AC1009"},
                                                       {"r2.10-entities.dwg", "AC2.10"},
                                                       {"r9-entities.dwg", "AC1004"}};
  // The folder must hold exactly these four files, so a new unsupported fixture needs a new case
  // here.
  EXPECT_EQ(testing_support::dwg_fixtures("unsupported").size(), std::size(cases));
  for (const auto& [file, tag] : cases) {
    DwgReader r = reader_of(testing_support::read_file(root / "dwg" / "unsupported" / file));
    auto header = open_container(r);
    ASSERT_FALSE(header.has_value()) << file;
    EXPECT_EQ(header.error().message(), std::string("Unsupported CAD version: ") + tag);
    // The version is rejected before any notification is written.
    EXPECT_TRUE(r.notifications.notifications().empty());
  }
}

TEST(Container, VersionTagFailures) {
  // Files of 0 to 5 bytes cannot supply the six-byte tag. The cursor stops at the end of the data,
  // for example 3 for a 3-byte file.
  for (std::size_t n = 0; n < 6; ++n) {
    DwgReader r = reader_of(Bytes(n, 'A'));
    EXPECT_EQ(open_container(r).error().message(), "IO error: failed to fill whole buffer") << n;
    EXPECT_EQ(r.position, n);
  }
  DwgReader bad = reader_of({'A', 'C', 0xFF, '0', '1', '8', 0, 0});
  // The 0xFF byte comes back as the UTF-8 replacement character. The literal is split because a
  // hex escape would otherwise also swallow the following '0'.
  EXPECT_EQ(open_container(bad).error().message(), "Unsupported CAD version: AC\xEF\xBF\xBD" "018");
  DwgReader old = reader_of(ByteBuilder(0x100).text("AC1009").take());
  EXPECT_EQ(open_container(old).error().message(), "Unsupported CAD version: AC1009");
}

TEST(Container, AdTagOpensLikeAc) {
  REQUIRE_FIXTURES(root);
  Bytes file = testing_support::read_file(root / "dwg" / "versions" / "example_2004.dwg");
  DwgReader ac = reader_of(file);
  // Only the second byte changes. The tag is reported as read, while the section list and header
  // bytes must match the unchanged file.
  file[1] = 'D';
  DwgReader ad = reader_of(file);
  auto a = open_container(ac).value();
  auto d = open_container(ad).value();
  EXPECT_EQ(d.version_tag, "AD1018");
  EXPECT_EQ(section_names(a), section_names(d));
  EXPECT_EQ(read_section_data(ad, "AcDb:Header", d).value(), read_section_data(ac, "AcDb:Header", a).value());
}

// ---- R13-R2000 headers ----

struct Locator {
  // Written as one byte plus two 32-bit values, so each record takes 9 bytes after the 0x19-byte
  // prefix.
  std::uint8_t number;
  std::int32_t seeker, size;
};

// Lays out the R13-R2000 prefix: the tag at 0, maintenance byte 6 at 0x0B, preview address 0x1234
// at 0x0D, code page 30 at 0x13, and the claimed record count at 0x15. The records follow from
// 0x19. `claimed` need not match the number of records written.
Bytes ac15_file(std::int32_t claimed, std::initializer_list<Locator> records, const char* tag = "AC1015") {
  ByteBuilder b(0x19);
  b.at(0).text(tag).at(0x0B).u8(0x06).at(0x0D).i32(0x1234).at(0x13).u16(30).at(0x15).i32(claimed);
  for (const auto& l : records) b.u8(l.number).i32(l.seeker).i32(l.size);
  return b.take();
}

TEST(Container, Ac15LocatorsAndObjectsRegion) {
  struct Case {
    const char* name;
    Bytes file;
    std::string note;
    std::optional<std::pair<std::int64_t, std::int64_t>> objects;
  };
  // Objects run from the end of the classes (record 1) to the handles seeker (record 2). First
  // case: 0x2000+0x1000 = 0x3000, size 0x9000-0x3000 = 0x6000. Second: 0x200+0x10 = 0x210, size
  // 0x400-0x210 = 0x1F0. Third: the classes end at 0x510, past the handles, so the start is record
  // 5's end 0x61+0x7B = 0xDC, size 0x400-0xDC = 0x324. Fourth: the start is 0x61+0x10+0x10 = 129,
  // and with no handles the size is 0-129.
  const Case cases[] = {
      {"classes end before the handles", ac15_file(3, {{0, 0x100, 0x200}, {1, 0x2000, 0x1000}, {2, 0x9000, 0x80}}),
       "AC15 file header: 3 locator records, objects at offset 12288, size 24576", {{0x3000, 0x6000}}},
      {"nine claimed, six read",
       ac15_file(9, {{0, 0x100, 0x10}, {1, 0x200, 0x10}, {2, 0x400, 0x10}, {3, 0, 0}, {4, 0x500, 4}, {5, 0x61, 0x7B}}),
       "AC15 file header: 9 locator records, objects at offset 528, size 496", {{0x210, 0x1F0}}},
      {"aux header end when the classes do not precede the handles",
       ac15_file(3, {{1, 0x500, 0x10}, {2, 0x400, 0x10}, {5, 0x61, 0x7B}}),
       "AC15 file header: 3 locator records, objects at offset 220, size 804", {{0xDC, 0x324}}},
      {"no handles record: no objects region, start from 0x61 and the sizes present",
       ac15_file(2, {{0, 0x100, 0x10}, {1, 0x200, 0x10}}),
       "AC15 file header: 2 locator records, objects at offset 129, size -129", std::nullopt},
      {"no records: objects from 0x61", ac15_file(0, {}), "AC15 file header: 0 locator records, objects at offset 97, size -97",
       std::nullopt},
      {"a negative count reads no record", ac15_file(-4, {}), "AC15 file header: -4 locator records, objects at offset 97, size -97",
       std::nullopt},
  };
  for (const auto& c : cases) {
    DwgReader r = reader_of(c.file);
    auto header = open_container(r);
    ASSERT_TRUE(header.has_value()) << c.name << ": " << header.error().chain();
    EXPECT_EQ(r.notifications.notifications().back().text, c.note) << c.name;
    EXPECT_EQ(header->layout, StreamReaderKind::AC15);
    EXPECT_EQ(header->maintenance_version, 6);
    EXPECT_EQ(header->preview_address, 0x1234);
    EXPECT_EQ(header->code_page, 30);
    auto objects = header->ac15_locators.find("AcDb:AcDbObjects");
    if (c.objects) {
      ASSERT_NE(objects, header->ac15_locators.end()) << c.name;
      EXPECT_EQ(objects->second, *c.objects) << c.name;
      EXPECT_EQ(header->ac15_objects_offset, c.objects->first);
    } else {
      EXPECT_EQ(objects, header->ac15_locators.end()) << c.name;
      // Without a handles record no AcDbObjects locator is stored and the objects offset stays 0.
      EXPECT_EQ(header->ac15_objects_offset, 0);
    }
  }
  DwgReader r14 = reader_of(ac15_file(1, {{0, 0x100, 0x10}}, "AC1014"));
  EXPECT_EQ(open_container(r14).value().layout, StreamReaderKind::AC12);
  EXPECT_EQ(r14.notifications.notifications().front().text, "Reading DWG file version: AC1014 (AC12)");
  // After one claimed record the cursor sits exactly at its end, 0x19+9.
  EXPECT_EQ(r14.position, 0x19u + 9);
  // Later records of one number replace earlier ones; unknown numbers share one name.
  DwgReader dup = reader_of(ac15_file(3, {{0, 0x100, 0x10}, {0, 0x300, 0x20}, {9, 1, 2}}));
  auto h = open_container(dup).value();
  EXPECT_EQ(h.ac15_locators.at("AcDb:Header"), (std::pair<std::int64_t, std::int64_t>{0x300, 0x20}));
  // Record number 9 is stored under "Unknown".
  EXPECT_EQ(h.ac15_locators.at("Unknown"), (std::pair<std::int64_t, std::int64_t>{1, 2}));
}

TEST(Container, Ac15HeaderCutShort) {
  Bytes file = ac15_file(2, {{0, 0x100, 0x10}, {1, 0x200, 0x10}});
  // The cuts fall inside the tag, before the maintenance byte, inside the record count, inside the
  // first record and inside the second record. Each fails with the cursor left at the cut.
  for (std::size_t cut : {6u, 0x0Cu, 0x18u, 0x19u + 8, 0x19u + 17}) {
    DwgReader r = reader_of(Bytes(file.begin(), file.begin() + cut));
    EXPECT_EQ(open_container(r).error().message(), "IO error: failed to fill whole buffer") << cut;
    EXPECT_EQ(r.position, cut);
  }
}

// ---- R2004 family and R2007 headers ----

TEST(Container, Ac18HeaderFailures) {
  // A 200-byte file is too short for the R2004 header, and the cursor ends at the end of the data.
  DwgReader short_file = reader_of(ByteBuilder(200).text("AC1018").take());
  EXPECT_EQ(open_container(short_file).error().message(), "IO error: failed to fill whole buffer");
  EXPECT_EQ(short_file.position, 200u);
  // An all-zero file fails the inner identifier check once the cursor has reached 0xEC.
  DwgReader zeros = reader_of(ByteBuilder(0x200).text("AC1032").take());
  EXPECT_EQ(open_container(zeros).error().message(), "Invalid file format: Invalid AC18 inner file header identifier");
  EXPECT_EQ(zeros.position, 0xECu);
}

// An R2007 file of the prefix and a header block whose data are `data` (717 bytes).
Bytes ac21_file(const Bytes& data) {
  // The tag sits at 0 and the header block at 0x80. Successful header reads leave the cursor at
  // 0x480 (see below).
  return ByteBuilder(0x80).at(0).text("AC1021").at(0x80).bytes(testing_support::ac21_header_block(data)).take();
}

TEST(Container, Ac21HeaderDataStoredOrCompressed) {
  ByteBuilder data(kAc21HeaderDataBytes);
  // The first 32 bytes hold three 64-bit values and, at 24, the signed compressed length. The
  // payload starts at 32.
  data.at(0).u64(0x0123456789ABCDEF).u64(0x1111).u64(0x2222);
  data.at(32 + 0x10).u64(0xAAAAAAAABBBBBBBB);  // pages map CRC, compressed
  data.at(32 + 0x108).u64(0x1122334455667788);   // header CRC-64
  struct Case {
    std::int32_t length;
    const char* header_note;
    const char* crc_note;
    const char* pages_note;
  };
  const Case cases[] = {
      {-300, "AC1021 header: CRC=0x0123456789ABCDEF, UnknownKey=0x0000000000001111, CompressedDataCRC=0x0000000000002222, ComprLen=-300",
       "AC1021 Header CRC-64 extracted: 0x1122334455667788",
       "AC1021 Pages Map CRC: compressed=0xAAAAAAAABBBBBBBB, uncompressed=0x0000000000000000, seed=0x0000000000000000"},
      {-20, "AC1021 header: CRC=0x0123456789ABCDEF, UnknownKey=0x0000000000001111, CompressedDataCRC=0x0000000000002222, ComprLen=-20",
       "AC1021 Header CRC-64 extracted: 0x0000000000000000",
       "AC1021 Pages Map CRC: compressed=0x00000000BBBBBBBB, uncompressed=0x0000000000000000, seed=0x0000000000000000"},
  };
  for (const auto& c : cases) {
    // A negative length here marks the payload as stored. At -300 the CRC at 0x108 (bytes
    // 0x108-0x10F) lies inside 300 bytes and is read. At -20 it lies outside and reads as zero,
    // and of the pages-map CRC at 0x10 only bytes 0x10-0x13 fit, leaving just the low half
    // 0xBBBBBBBB.
    data.at(24).i32(c.length);
    DwgReader r = reader_of(ac21_file(data.data()));
    auto header = open_container(r);
    // The page map of all-zero sizes cannot be read; the header data were reported before.
    ASSERT_FALSE(header.has_value());
    // The zeroed payload gives a page map with no size, which compute_page_buffer_size rejects
    // after the header notes are written.
    EXPECT_EQ(header.error().message(), "Invalid file format: Invalid page buffer size: 0 (compressed=0, factor=0, aligned=0)");
    EXPECT_TRUE(has_note(r, "Reading DWG file version: AC1021 (AC21)"));
    EXPECT_TRUE(has_note(r, c.header_note)) << c.length;
    EXPECT_TRUE(has_note(r, c.crc_note)) << c.length;
    EXPECT_TRUE(has_note(r, c.pages_note)) << c.length;
    EXPECT_EQ(r.position, 0x480u);
  }
  // A compressed length past the 685 bytes of the block reads no further than the block.
  for (std::int32_t length : {685, 686, 0x7FFFFFFF}) {
    ByteBuilder noisy(kAc21HeaderDataBytes);
    // Fills the payload with a repeatable pattern that is not zero.
    for (std::size_t i = 32; i < kAc21HeaderDataBytes; ++i) noisy.at(i).u8(static_cast<std::uint8_t>(i * 37 + 11));
    noisy.at(24).i32(length);
    DwgReader r = reader_of(ac21_file(noisy.data()));
    EXPECT_FALSE(open_container(r).has_value());
  }
  // One byte short of 0x480, the end of the header block.
  DwgReader short_file = reader_of(ByteBuilder(0x47F).text("AC1021").take());
  EXPECT_EQ(open_container(short_file).error().message(), "IO error: failed to fill whole buffer");
}

}  // namespace
}  // namespace quillmar
