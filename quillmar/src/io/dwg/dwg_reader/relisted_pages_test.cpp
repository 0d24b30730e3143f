// The section map may list a section's pages in any order: each data page's header says where
// its bytes go. Hand-built sections and real drawings whose section maps were rewritten read the
// same bytes whatever the order of the list, and without a notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <tuple>

#include "fixtures.hpp"
#include "io/dwg/dwg_reader/container.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "io/dwg/section_data.hpp"
#include "paged_dwg.hpp"
#include "relisted_pages.hpp"

namespace quillmar {
namespace {

using testing_support::Bytes;
using testing_support::PageOrder;

// One section read: its bytes or its error, and the notices the read wrote.
struct SectionRead {
  Bytes bytes;
  std::string error;
  std::vector<std::string> notes;
};

// Field by field, so that a failure names the first byte that differs instead of printing both
// sections whole.
void expect_same(const SectionRead& got, const SectionRead& want) {
  EXPECT_EQ(got.bytes.size(), want.bytes.size());
  const std::size_t n = std::min(got.bytes.size(), want.bytes.size());
  const auto differs = std::mismatch(got.bytes.begin(), got.bytes.begin() + n, want.bytes.begin()).first;
  EXPECT_EQ(static_cast<std::size_t>(differs - got.bytes.begin()), n) << "the bytes differ from here";
  EXPECT_EQ(got.error, want.error);
  EXPECT_EQ(got.notes, want.notes);
}

// Every section of the file, by name, read in one mode.
std::map<std::string, SectionRead> read_sections(const Bytes& file, bool failsafe) {
  DwgReader r;
  r.data = InputBytes::borrow(file);
  r.failsafe = failsafe;
  auto header = open_container(r);
  EXPECT_TRUE(header.has_value()) << header.error().chain();
  std::map<std::string, SectionRead> out;
  if (!header) return out;
  for (const SectionDescriptor& s : header->sections) {
    const std::size_t before = r.notifications.notifications().size();
    auto data = read_section_data(r, s.name, *header);
    SectionRead& read = out[s.name];
    if (data) {
      read.bytes = std::move(*data);
    } else {
      read.error = data.error().message();
    }
    const auto& all = r.notifications.notifications();
    for (std::size_t i = before; i < all.size(); ++i) read.notes.push_back(all[i].text);
  }
  return out;
}

// ---- hand-built sections ----

struct Layout {
  const char* name;
  std::size_t pages;
  std::size_t page_bytes;
  std::size_t last_bytes;  // the last page's, when it is shorter
  std::int32_t max_page_size;
  std::int32_t encoding;  // 2: compressed pages, 1: stored
  std::uint64_t declared = 0;  // 0: the bytes of the pages
};

// Bytes that differ from page to page, so that a page in the wrong place shows.
Bytes page_content(std::size_t page, std::size_t n) {
  std::mt19937 engine(static_cast<std::uint32_t>(page) + 1);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(engine());
  return out;
}

// Pages 1..N lie in the file in section order; the section map lists them as `listing` says.
// `content` gets the bytes the pages hold, in section order.
Bytes section_file(const Layout& l, const std::vector<std::size_t>& listing, Bytes& content) {
  testing_support::Ac18FileBuilder b;
  content.clear();
  for (std::size_t k = 0; k < l.pages; ++k) {
    const Bytes data = page_content(k, k + 1 == l.pages ? l.last_bytes : l.page_bytes);
    b.page(static_cast<std::int32_t>(k + 1), content.size(),
           l.encoding == 2 ? testing_support::ac18_literal(data) : data);
    content.insert(content.end(), data.begin(), data.end());
  }
  std::vector<std::int32_t> ids;
  for (std::size_t k : listing) ids.push_back(static_cast<std::int32_t>(k + 1));
  b.section({.name = "AcDb:AcDbObjects",
             .size = l.declared != 0 ? l.declared : content.size(),
             .max_page_size = l.max_page_size,
             .encoding = l.encoding,
             .page_ids = ids});
  return b.build();
}

TEST(RelistedPages, AnyListingReadsLikeTheOrderedOne) {
  constexpr std::size_t kFull = 0x7400;
  const Layout layouts[] = {
      {"four pages of 200", 4, 200, 200, 200, 2},
      {"six pages of 200", 6, 200, 200, 200, 2},
      {"six stored pages of 200", 6, 200, 200, 200, 1},
      {"full pages, the last shorter", 4, kFull, 0x1234, kFull, 2},
      {"stored full pages, the last shorter", 3, kFull, 0x321, kFull, 1},
      {"declared up to whole pages", 5, kFull, 0x100, kFull, 2, 5 * kFull},
      {"declared past what the pages can hold", 4, 200, 150, 200, 2, 1000},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    std::vector<std::size_t> in_order(l.pages);
    std::iota(in_order.begin(), in_order.end(), std::size_t{0});
    Bytes content;
    const Bytes ordered = section_file(l, in_order, content);
    std::vector<std::pair<PageOrder, Bytes>> relisted;
    for (PageOrder order : {PageOrder::Reversed, PageOrder::Shuffled, PageOrder::LastFirst}) {
      relisted.emplace_back(order, section_file(l, testing_support::page_permutation(order, l.pages), content));
    }
    for (bool failsafe : {false, true}) {
      SCOPED_TRACE(failsafe ? "failsafe" : "strict");
      const SectionRead expected = read_sections(ordered, failsafe)["AcDb:AcDbObjects"];
      if (l.declared <= l.pages * static_cast<std::size_t>(l.max_page_size)) {
        // The pages' bytes, zero-filled up to the declared size.
        Bytes padded = content;
        padded.resize(std::max<std::size_t>(content.size(), l.declared), 0);
        expect_same(expected, SectionRead{padded, "", {}});
      }
      for (const auto& [order, file] : relisted) {
        SCOPED_TRACE(testing_support::page_order_name(order));
        expect_same(read_sections(file, failsafe)["AcDb:AcDbObjects"], expected);
      }
    }
  }
}

// ---- real drawings ----

constexpr PageOrder kOrders[] = {PageOrder::Reversed, PageOrder::LastFirst, PageOrder::Shuffled};

FileHeader container_of(const Bytes& file) {
  DwgReader r;
  r.data = InputBytes::borrow(file);
  auto header = open_container(r);
  EXPECT_TRUE(header.has_value()) << header.error().chain();
  return header ? std::move(*header) : FileHeader{};
}

// The rewritten map lists the same sections with the same fields, each page list in the new
// order, and every page of the original page map lies where it did.
void expect_relisted(const FileHeader& original, const FileHeader& relisted, PageOrder order) {
  ASSERT_EQ(relisted.sections.size(), original.sections.size());
  for (std::size_t i = 0; i < original.sections.size(); ++i) {
    const SectionDescriptor& a = original.sections[i];
    const SectionDescriptor& b = relisted.sections[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(std::tie(b.name, b.size, b.max_page_size, b.encoding, b.encryption, b.page_count),
              std::tie(a.name, a.size, a.max_page_size, a.encoding, a.encryption, a.page_count));
    const auto p = testing_support::page_permutation(order, a.pages.size());
    ASSERT_EQ(b.pages.size(), a.pages.size());
    for (std::size_t k = 0; k < p.size(); ++k) {
      const SectionPage& want = a.pages[p[k]];
      EXPECT_EQ(std::tie(b.pages[k].page_id, b.pages[k].data_offset, b.pages[k].compressed_size),
                std::tie(want.page_id, want.data_offset, want.compressed_size));
    }
  }
  for (const auto& [id, record] : original.page_map) {
    auto it = relisted.page_map.find(id);
    ASSERT_NE(it, relisted.page_map.end()) << "page " << id;
    EXPECT_EQ(std::tie(it->second.offset, it->second.size), std::tie(record.offset, record.size)) << "page " << id;
  }
}

TEST(RelistedPages, RealDrawingsReadTheSameSections) {
  REQUIRE_FIXTURES(root);
  for (const char* name : testing_support::kRelistableFixtures) {
    SCOPED_TRACE(name);
    const Bytes file = testing_support::read_file(root / "dwg" / "versions" / name);
    ASSERT_FALSE(file.empty());
    const FileHeader original = container_of(file);
    const auto sections = read_sections(file, false);
    bool several_pages = false;
    for (const SectionDescriptor& s : original.sections) {
      several_pages = several_pages || s.pages.size() > 1;
      EXPECT_TRUE(sections.at(s.name).notes.empty()) << s.name;
    }
    EXPECT_TRUE(several_pages) << "no section to reorder";
    for (PageOrder order : kOrders) {
      SCOPED_TRACE(testing_support::page_order_name(order));
      auto relisted = testing_support::relist_ac18_pages(file, order);
      ASSERT_TRUE(relisted.has_value()) << relisted.error().chain();
      expect_relisted(original, container_of(*relisted), order);
      const auto relisted_sections = read_sections(*relisted, false);
      for (const auto& [section, read] : sections) {
        SCOPED_TRACE(section);
        expect_same(relisted_sections.at(section), read);
      }
    }
  }
}

}  // namespace
}  // namespace quillmar
