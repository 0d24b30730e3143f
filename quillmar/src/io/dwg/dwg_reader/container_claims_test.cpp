// Hand-built files of a few KB whose section maps and page headers claim gigabytes: offsets
// just below the section limit, pages missing from the page map, decompressed sizes their data
// do not fill, and page records that share their bytes. Taken at their word the claims make
// buffers of up to 2 GiB; every section comes out bounded by what the file holds instead. The
// same files stay in the fuzz corpus (fuzz/regressions/container/), where every build replays
// them.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "fixtures.hpp"
#include "io/dwg/dwg_reader/container.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "io/dwg/reed_solomon.hpp"
#include "io/dwg/section_data.hpp"
#include "paged_dwg.hpp"
#include "rs_coding.hpp"

namespace quillmar {
namespace {

using testing_support::Bytes;

constexpr std::uint64_t kPage = kMaxPageBytes;  // 16 MiB
constexpr std::uint64_t kLargestBuffer = 64u << 20;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// R2004: the objects section claims just under 2 GiB over 128 pages of 8 bytes, one page every
// 16 MiB and the last just below the limit; the template section claims 2 GiB without pages.
Bytes ac18_claims_file() {
  testing_support::Ac18FileBuilder b;
  std::vector<std::int32_t> ids;
  for (std::int32_t k = 0; k < 128; ++k) {
    const std::uint64_t start = k == 127 ? 0x7FFFFFF0 - 8 : k * kPage;
    b.page(k + 1, start, testing_support::ac18_literal(text("abcdefgh")));
    ids.push_back(k + 1);
  }
  b.section({.name = "AcDb:AcDbObjects", .size = 0x7FFFFFF0, .max_page_size = 0x1000000, .page_ids = ids});
  b.section({.name = "AcDb:Template", .size = 0x7FFFFFFF, .max_page_size = 0x1000000, .page_ids = {}});
  return b.build();
}

// An R2007 page whose opcodes describe `matches` runs of 65791 bytes after a literal run of 8.
Bytes ac21_long_matches(int matches) {
  Bytes data = {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  for (int i = 0; i < matches; ++i) data.insert(data.end(), {0x2F, 0x00, 0x00, 0xFF, 0xF8});
  return data;
}

// R2007: the objects section lists 200 pages missing from the page map, each claiming 16 MiB;
// the handles section's 8 pages claim 16 MiB each and their data describe 8 bytes; the classes
// section lists 100 page numbers that the page map places on one page of 16 MiB.
Bytes ac21_claims_file() {
  testing_support::Ac21FileBuilder b;
  const Bytes eight = text("abcdefgh");
  b.page(1, testing_support::rs_interleave(eight, kRsDataPageDataBytes));
  std::vector<SectionPage> objects = {{.page_id = 1, .decompressed_size = 8, .compressed_size = 8}};
  for (std::int64_t id = 1000; id < 1200; ++id) {
    objects.push_back({.page_id = id, .decompressed_size = std::int64_t(kPage), .compressed_size = 8});
  }
  b.section("AcDb:AcDbObjects", 0x7FFFFFFF, 0x7400, 4, objects);

  const Bytes literal = ac21_long_matches(0);
  std::vector<SectionPage> handles;
  for (std::int32_t id = 100; id < 108; ++id) {
    b.page(id, testing_support::rs_interleave(literal, kRsDataPageDataBytes));
    handles.push_back({.page_id = id, .decompressed_size = std::int64_t(kPage),
                       .compressed_size = std::int64_t(literal.size())});
  }
  b.section("AcDb:Handles", 0x7FFFFFFF, 0x7400, 4, handles);

  const Bytes full = ac21_long_matches(256);  // 256 x 65791 bytes: past 16 MiB
  std::vector<SectionPage> classes;
  for (std::int32_t id = 2000; id < 2100; ++id) {
    if (id < 2099) {
      b.same_place(id);
    } else {
      b.page(id, testing_support::rs_interleave(full, kRsDataPageDataBytes));
    }
    classes.push_back({.page_id = id, .decompressed_size = std::int64_t(kPage),
                       .compressed_size = std::int64_t(full.size())});
  }
  b.section("AcDb:Classes", 0x7FFFFFFF, 0x7400, 4, classes);
  return b.build();
}

// R2007: the classes section's sixteen pages lie past the end of the file, each claiming 16 MiB
// of coded data (with the largest page size allowed) that expand to 16 MiB.
Bytes ac21_pages_past_end_file() {
  testing_support::Ac21FileBuilder b;
  std::vector<SectionPage> pages;
  for (std::int32_t id = 1; id <= 16; ++id) {
    const auto g = compute_page_buffer_size(kPage - 8, 1, kRsDataPageDataBytes).value();
    b.past_end(id, static_cast<std::int64_t>(g.buffer_size));
    pages.push_back(
        {.page_id = id, .decompressed_size = std::int64_t(kPage), .compressed_size = std::int64_t(kPage - 8)});
  }
  b.section("AcDb:Classes", 16 * kPage, kPage, 4, pages);
  b.end_inside_page_map();  // so that a conversion's strict read fails and a failsafe one follows
  return b.build();
}

// Every section of the file read in one mode: name to size, or to the error; or the error that
// kept the container from opening.
std::map<std::string, std::string> read_all(const Bytes& file, bool failsafe) {
  DwgReader r;
  r.data = file;
  r.failsafe = failsafe;
  auto header = open_container(r);
  if (!header) return {{"container", header.error().message()}};
  std::map<std::string, std::string> out;
  for (const auto& s : header->sections) {
    auto data = read_section_data(r, s.name, *header);
    out[s.name] = data ? std::to_string(data->size()) : data.error().message();
    if (data) {
      EXPECT_LT(data->size(), kLargestBuffer) << s.name;
    }
  }
  return out;
}

TEST(ContainerClaims, HandBuiltFilesReadInBoundedMemory) {
  const std::string sixteen = std::to_string(kPage);
  struct Case {
    const char* file;  // its copy in fuzz/regressions/container/
    Bytes bytes;
    std::map<std::string, std::string> strict, failsafe;
  };
  const Case cases[] = {
      // The pages of 10 bytes can expand to 2550 bytes each: the first two are placed, one page of
      // zeros between them, and the section is one page and twice what they can hold long.
      {"ac18-section-claims", ac18_claims_file(),
       {{"AcDb:AcDbObjects", std::to_string(kPage + 4 * 2550)}, {"AcDb:Template", sixteen}},
       {{"AcDb:AcDbObjects", std::to_string(kPage + 4 * 2550)}, {"AcDb:Template", sixteen}}},
      // Objects: the first missing page gets its 16 MiB of zeros, the second the 8 bytes the pages
      // hold; then the section ends. Handles: each page's 9 coded bytes can expand to 171,147
      // (80 + 13159 x 13); the first page stands with its zeros, the second with the zeros that
      // what all eight can hold leaves.
      {"ac21-section-claims", ac21_claims_file(),
       {{"AcDb:AcDbObjects", "Parse error: Page 1000 not found in page map"},
        {"AcDb:Handles", std::to_string(kPage + 10 * 171147)},
        {"AcDb:Classes", std::to_string(3 * kPage)}},
       {{"AcDb:AcDbObjects", std::to_string(kPage + 16)},
        {"AcDb:Handles", std::to_string(kPage + 10 * 171147)},
        {"AcDb:Classes", std::to_string(3 * kPage)}}},
      // The page map runs past the end of the file: only a failsafe read opens it. The first page
      // stands as its 16 MiB of zeros, and the section ends there.
      {"ac21-pages-past-end", ac21_pages_past_end_file(),
       {{"container", "IO error: failed to fill whole buffer"}},
       {{"AcDb:Classes", sixteen}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_LT(c.bytes.size(), 64u << 10);
    EXPECT_EQ(testing_support::read_file(std::filesystem::path(TOLVANE_SOURCE_DIR) / "fuzz" / "regressions" /
                                         "container" / c.file),
              c.bytes)
        << "the fuzz corpus keeps this file as built here";
    EXPECT_EQ(read_all(c.bytes, false), c.strict);
    EXPECT_EQ(read_all(c.bytes, true), c.failsafe);
  }
}

// What reading a section holds at its peak, by the reader's own sizes: the section, and the
// buffers of the pages decoded side by side in the largest batch (2 x threads pages).
std::uint64_t ac21_section_peak(const Bytes& file, const std::string& name, std::size_t threads) {
  DwgReader r;
  r.data = file;
  r.failsafe = true;
  const FileHeader header = open_container(r).value();
  const SectionDescriptor& section = *find_section(header, name);
  const std::vector<Ac21PageItem> items = locate_ac21_pages(r, section, header.page_map).value();
  std::uint64_t in_flight = 0;
  for (std::size_t first = 0; first < items.size(); first += 2 * threads) {
    std::uint64_t batch = 0;
    for (std::size_t i = first; i < std::min(items.size(), first + 2 * threads); ++i) {
      const Ac21PageItem& item = items[i];
      if (item.kind == Ac21PageItem::Kind::Raw) batch += item.bytes.size();
      if (item.kind != Ac21PageItem::Kind::Encoded) continue;
      const RsPageBuffers b = rs_page_buffers(item.bytes.size(), item.geometry.total, item.geometry.codeword_count,
                                              kRsDataPageDataBytes, item.compressed_size, item.decompressed_size);
      batch += b.data + b.output + 128;  // and their margins
    }
    in_flight = std::max(in_flight, batch);
  }
  return in_flight + read_section_data(r, name, header).value().size();
}

TEST(ContainerClaims, PagesPastTheEndOfTheFileAreNotDecoded) {
  // Sixteen pages of 16 MiB past the end, decoded from their claims, took two buffers of 16 MiB
  // each, 2 x threads of them at once. None of their bytes is in the file: they stand as zeros.
  const Bytes file = ac21_pages_past_end_file();
  DwgReader r;
  r.data = file;
  r.failsafe = true;
  const FileHeader header = open_container(r).value();
  const auto items = locate_ac21_pages(r, header.sections.at(0), header.page_map).value();
  ASSERT_EQ(items.size(), 16u);
  for (const auto& item : items) {
    EXPECT_EQ(item.kind, Ac21PageItem::Kind::Absent) << item.page_id;
    EXPECT_EQ(item.fill_size, std::int64_t(kPage)) << item.page_id;
  }
  std::vector<Ac21PageResult> decoded(items.size());
  decode_ac21_pages_parallel(items, decoded);
  for (const auto& d : decoded) EXPECT_EQ(d.bytes.capacity(), 0u) << d.page_id;
  for (std::size_t threads : {1u, 8u}) {
    EXPECT_EQ(ac21_section_peak(file, "AcDb:Classes", threads), kPage) << threads;
  }
}

}  // namespace
}  // namespace quillmar
