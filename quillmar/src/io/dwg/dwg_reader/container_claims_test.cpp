// Hand-built files of a few KB whose section maps and page headers claim gigabytes: offsets
// just below the section limit, pages missing from the page map, decompressed sizes their data
// do not fill, and page records that share their bytes. Taken at their word the claims make
// buffers of up to 2 GiB; every section comes out bounded by what the file holds instead. The
// same files stay in the fuzz corpus (fuzz/regressions/container/), where every build replays
// them.

#include <gtest/gtest.h>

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

// Every section of the file read in one mode: name to size, or to the error.
std::map<std::string, std::string> read_all(const Bytes& file, bool failsafe) {
  DwgReader r;
  r.data = file;
  r.failsafe = failsafe;
  auto header = open_container(r);
  EXPECT_TRUE(header.has_value()) << header.error().chain();
  std::map<std::string, std::string> out;
  if (!header) return out;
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
      {"ac18-section-claims", ac18_claims_file(),
       // One page of zeros before the second page, none for the rest: the allowance is spent.
       {{"AcDb:AcDbObjects", std::to_string(kPage + 32)}, {"AcDb:Template", sixteen}},
       {{"AcDb:AcDbObjects", std::to_string(kPage + 32)}, {"AcDb:Template", sixteen}}},
      {"ac21-section-claims", ac21_claims_file(),
       {{"AcDb:AcDbObjects", "Parse error: Page 1000 not found in page map"},
        {"AcDb:Handles", std::to_string(kPage + 32)},
        {"AcDb:Classes", std::to_string(3 * kPage)}},
       // The first missing page gets its 16 MiB of zeros, the second the 8 bytes the page
       // before delivered; then the section ends.
       {{"AcDb:AcDbObjects", std::to_string(kPage + 16)},
        {"AcDb:Handles", std::to_string(kPage + 32)},
        {"AcDb:Classes", std::to_string(3 * kPage)}}},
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

}  // namespace
}  // namespace quillmar
