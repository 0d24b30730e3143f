#include "io/dwg/section_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>

#include "byte_builder.hpp"
#include "io/dwg/ac18_maps.hpp"
#include "io/dwg/ac21_maps.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "paged_dwg.hpp"
#include "parallel/worker_pool.hpp"
#include "rs_coding.hpp"

namespace quillmar {
namespace {

using testing_support::ac18_literal;
using testing_support::ByteBuilder;
using Bytes = std::vector<std::uint8_t>;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

DwgReader reader_of(const Bytes& data, bool failsafe) {
  DwgReader r;
  r.data = data;
  r.failsafe = failsafe;
  return r;
}

std::vector<std::string> notes(const DwgReader& r) {
  std::vector<std::string> out;
  for (const auto& n : r.notifications.notifications()) {
    out.push_back((n.level == NotificationLevel::Error ? "E: " : "I: ") + n.text);
  }
  return out;
}

// Runs `read` with PERF set and returns what it wrote to standard error.
template <class F>
std::string perf_output(F read) {
  setenv("PERF", "", 1);  // present with an empty value still counts
  testing::internal::CaptureStderr();
  read();
  std::string out = testing::internal::GetCapturedStderr();
  unsetenv("PERF");
  return out;
}

// ---- R13-R2000 locators ----

TEST(SectionData, LocatorRoad) {
  DwgReader r;
  r.data = text("0123456789");
  FileHeader h;
  h.ac15_locators = {{"AcDb:Header", {2, 3}}, {"AcDb:Empty", {2, 0}}, {"AcDb:Long", {8, 3}}, {"AcDb:Neg", {-1, 3}}};
  EXPECT_EQ(read_section_data(r, "AcDb:Header", h).value(), text("234"));
  EXPECT_EQ(r.position, 5u);
  EXPECT_EQ(read_section_data(r, "AcDb:Classes", h).error().message(),
            "Parse error: Section 'AcDb:Classes' not found in AC15 locator records");
  EXPECT_EQ(read_section_data(r, "AcDb:Empty", h).error().message(), "Parse error: Section 'AcDb:Empty' has zero size");
  for (const char* past_end : {"AcDb:Long", "AcDb:Neg"}) {
    r.position = 0;
    EXPECT_EQ(read_section_data(r, past_end, h).error().message(), "IO error: failed to fill whole buffer");
    EXPECT_EQ(r.position, 10u);
  }
  std::string err = perf_output([&] { (void)read_section_data(r, "AcDb:Header", h); });
  EXPECT_TRUE(std::regex_match(err, std::regex(R"(\[perf\] dwg-section name=AcDb:Header format=ac15 time=\d+\.\dms bytes=3\n)")))
      << err;
  EXPECT_EQ(perf_output([&] { (void)read_section_data(r, "AcDb:Empty", h); }), "");
}

// ---- R2004 family ----

struct Ac18File {
  ByteBuilder file{0x100};
  FileHeader header;
  Ac18File() { header.is_ac18_layout = true; }

  // Appends a data page with a masked header and registers it in the page map.
  void page(std::int32_t id, std::uint64_t start, const Bytes& payload, std::optional<std::uint32_t> size = {}) {
    const std::uint64_t offset = file.size();
    file.at(offset).bytes(testing_support::ac18_data_page(offset, start, payload, size));
    header.page_map[id] = PageRecord{static_cast<std::int64_t>(offset), static_cast<std::int64_t>(32 + payload.size())};
  }
  SectionDescriptor& section(const std::string& name, std::int64_t size, std::int64_t max_page, std::int64_t encoding,
                             std::initializer_list<std::int64_t> page_ids) {
    SectionDescriptor s;
    s.name = name;
    s.size = size;
    s.max_page_size = max_page;
    s.encoding = encoding;
    for (auto id : page_ids) s.pages.push_back(SectionPage{.page_id = id});
    header.sections.push_back(s);
    return header.sections.back();
  }
  DwgReader reader(bool failsafe = false) { return reader_of(file.data(), failsafe); }
};

TEST(SectionData, Ac18PagesPlacedAtTheirStartOffsets) {
  Ac18File f;
  f.page(1, 0, ac18_literal(text("abcdefgh")));
  f.page(2, 8, ac18_literal(text("ijklmnop")));
  f.page(3, 4, ac18_literal(text("WXYZ")));    // overlaps page 1: the later page wins
  f.page(4, 100, ac18_literal(text("lost")));  // starts past the section: dropped
  f.page(5, 12, ac18_literal(text("0123456789")));  // cut at the end of the section
  f.section("S", 14, 8, 2, {1, 2, 3, 4, 5});
  f.section("Stored", 10, 8, 1, {6, 7});
  f.page(6, 0, text("stored"));
  f.page(7, 6, text("raw!"));
  DwgReader r = f.reader();
  EXPECT_EQ(read_section_data(r, "S", f.header).value(), text("abcdWXYZijkl01"));
  EXPECT_EQ(read_section_data(r, "Stored", f.header).value(), text("storedraw!"));
  EXPECT_TRUE(r.notifications.notifications().empty());
  // A section whose pages write nothing past 8 is still its declared size, zero-filled.
  Ac18File g;
  g.page(1, 0, ac18_literal(text("abcdefgh")));
  g.page(2, 0, ac18_literal(text("ABCD")));
  g.section("S", 12, 8, 2, {1, 2});
  DwgReader rg = g.reader();
  Bytes expected = text("ABCDefgh");
  expected.resize(12, 0);
  EXPECT_EQ(read_section_data(rg, "S", g.header).value(), expected);
}

TEST(SectionData, Ac18FailuresAndSkippedPages) {
  Ac18File f;
  f.page(1, 0, ac18_literal(text("abcdefgh")));
  f.page(2, 8, ac18_literal(text("ijklmnop")), 0);            // compressed size 0: skipped
  f.page(3, 0, ac18_literal(text("abcdefgh")), 10'000'001);   // over 10,000,000: skipped
  f.page(4, 0, text("0123456789"));                           // stored page over the maximum of 8
  f.section("Skips", 8, 8, 2, {1, 2, 3});
  f.section("Stored", 8, 8, 1, {4});
  f.section("Missing", 8, 8, 2, {1, 9});
  f.section("Negative", -1, 8, 2, {1});
  f.page(5, 0, ac18_literal(text("abcdefgh")), 5000);         // data past the end of the file
  f.section("Short", 8, 8, 2, {5});
  DwgReader r = f.reader();
  EXPECT_EQ(read_section_data(r, "Skips", f.header).value(), text("abcdefgh"));
  EXPECT_EQ(notes(r), (std::vector<std::string>{"I: AC18: Invalid compressed size 0 for page 2 in section 'Skips'",
                                                "I: AC18: Invalid compressed size 10000001 for page 3 in section 'Skips'"}));
  EXPECT_EQ(read_section_data(r, "Stored", f.header).value(), Bytes(8, 0));  // its page skipped
  EXPECT_EQ(notes(r).at(2), "I: AC18: Page 4 in section 'Stored' is over the page size bound 8; skipped");
  EXPECT_EQ(read_section_data(r, "Missing", f.header).error().message(),
            "Parse error: AC18 page 9 not found in page records for section 'Missing'");
  EXPECT_EQ(read_section_data(r, "Negative", f.header).error().message(),
            "Parse error: Section 'Negative' has invalid size -1");
  EXPECT_EQ(read_section_data(r, "Short", f.header).error().message(), "IO error: failed to fill whole buffer");
  EXPECT_EQ(read_section_data(r, "skips", f.header).error().message(),
            "Parse error: Section 'skips' not found in AC18 file");
  std::string err = perf_output([&] { (void)read_section_data(r, "Absent", f.header); });
  EXPECT_TRUE(std::regex_match(err, std::regex(R"(\[perf\] dwg-section name=Absent format=ac18 time=\d+\.\dms bytes=0\n)")))
      << err;
}

TEST(SectionData, Ac18DeclaredSizesDoNotSizeTheResult) {
  // A section claiming 2^40 bytes over one 8-byte page is cut to what its pages hold, and a
  // page header's start offset far out is dropped instead of growing the result.
  Ac18File f;
  f.page(1, 0, ac18_literal(text("abcdefgh")));
  f.page(2, std::uint64_t{1} << 39, ac18_literal(text("ijklmnop")));
  f.section("Huge", std::int64_t{1} << 40, 8, 2, {1, 2});
  f.section("NoPages", 100, 8, 2, {});
  f.section("Template", 4, 8, 2, {});
  f.section("BadMax", 8, -4, 2, {1});
  DwgReader r = f.reader();
  Bytes expected = text("abcdefgh");
  expected.resize(16, 0);
  EXPECT_EQ(read_section_data(r, "Huge", f.header).value(), expected);
  EXPECT_EQ(notes(r).back(), "I: AC18: Section 'Huge' declares 1099511627776 bytes, more than its pages hold; cut to 16");
  EXPECT_EQ(read_section_data(r, "Template", f.header).value(), Bytes(4, 0));
  // Without pages a section keeps its declared size up to one page, zero-filled.
  EXPECT_EQ(read_section_data(r, "NoPages", f.header).value(), Bytes(8, 0));
  EXPECT_EQ(notes(r).back(), "I: AC18: Section 'NoPages' declares 100 bytes, more than its pages hold; cut to 8");
  EXPECT_EQ(read_section_data(r, "BadMax", f.header).value(), Bytes{});
  EXPECT_EQ(notes(r).at(notes(r).size() - 2), "I: AC18: Page 1 in section 'BadMax' is over the page size bound 0; skipped");
}

TEST(SectionData, Ac18ZerosOnlyAsFarAsThePagesHold) {
  // Zeros where pages leave gaps or stop short of the end: one page's worth, and beyond it no
  // more than the pages cover, judged on all of them whatever the order they are listed in.
  // Bytes two page records share count once. Stored pages: each covers exactly its bytes.
  Ac18File f;
  f.page(1, 0, text("abcdefgh"));
  f.page(2, 0x108, text("ijklmnop"));  // one page of zeros before it: placed
  f.page(3, 0x400, text("qrstuvwx"));  // far past what the pages hold: skipped
  f.header.page_map[4] = f.header.page_map[1];  // page 1's bytes again: skipped
  f.page(5, 0x110, text("ABCDEFGH"));
  Bytes expected = text("abcdefgh");
  expected.resize(0x108, 0);
  for (const char* part : {"ijklmnop", "ABCDEFGH"}) expected.insert(expected.end(), part, part + 8);
  expected.resize(0x130, 0);  // 0x100 + 2 x 24 bytes covered, then the section is cut
  const std::vector<std::int64_t> orders[] = {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {3, 5, 1, 4, 2}};
  for (const auto& order : orders) {
    f.header.sections.clear();
    f.section("S", 0x1000, 0x100, 1, {});
    for (auto id : order) f.header.sections.back().pages.push_back(SectionPage{.page_id = id});
    DwgReader r = f.reader();
    EXPECT_EQ(read_section_data(r, "S", f.header).value(), expected) << order[0];
    // Whichever of pages 1 and 4 comes first is read; the other shares its bytes.
    const auto position = [&](std::int64_t id) { return std::find(order.begin(), order.end(), id); };
    const std::int64_t shared = position(1) < position(4) ? 4 : 1;
    EXPECT_EQ(notes(r), (std::vector<std::string>{
                            "I: AC18: Page " + std::to_string(shared) +
                                " in section 'S' lies in bytes another of its pages was read from; skipped",
                            "I: AC18: Page 3 in section 'S' starts at 1024, past what its pages hold; skipped",
                            "I: AC18: Section 'S' declares 4096 bytes, more than its pages hold; cut to 304"}))
        << order[0];
  }
  // A compressed page counts for no more than its bytes can expand to: 255 per byte.
  Ac18File g;
  g.page(1, 0, ac18_literal(text("abcdefgh")));  // 10 bytes: up to 2550
  g.page(2, 0x2000, ac18_literal(text("ijklmnop")));
  g.section("S", 0x10000, 0x4000, 2, {2, 1});
  DwgReader r = g.reader();
  Bytes out = read_section_data(r, "S", g.header).value();
  ASSERT_EQ(out.size(), 0x4000u + 2 * 2550 * 2);
  EXPECT_EQ(Bytes(out.begin() + 0x2000, out.begin() + 0x2008), text("ijklmnop"));
}

// ---- R2007 ----

struct Ac21File {
  ByteBuilder file{kAc21PagedAreaOffset};
  FileHeader header;
  std::int64_t next = 0;  // relative offset of the next page

  // Appends a page (its bytes as they lie in the file) and registers it in the page map.
  void page(std::int32_t id, const Bytes& bytes) {
    file.at(kAc21PagedAreaOffset + next).bytes(bytes);
    header.page_map[id] = PageRecord{next, static_cast<std::int64_t>(bytes.size())};
    next += static_cast<std::int64_t>(bytes.size());
  }
  // A coded page holding `data` stored (compressed size = decompressed size).
  SectionPage coded(std::int32_t id, const Bytes& data) {
    page(id, testing_support::rs_interleave(data, 251));
    return SectionPage{.page_id = id, .decompressed_size = std::int64_t(data.size()), .compressed_size = std::int64_t(data.size())};
  }
  void section(const std::string& name, std::int64_t size, std::int64_t encoding, std::vector<SectionPage> pages,
               std::int64_t max_page = 0x7400) {
    SectionDescriptor s;
    s.name = name;
    s.size = size;
    s.max_page_size = max_page;
    s.encoding = encoding;
    s.pages = std::move(pages);
    header.sections.push_back(s);
  }
  DwgReader reader(bool failsafe) { return reader_of(file.data(), failsafe); }
};

TEST(SectionData, Ac21PagesLaidEndToEnd) {
  Ac21File f;
  f.page(1, text("raw one|"));
  f.page(2, text("raw two|extra"));
  f.section("Raw", 14, 1, {{.page_id = 1, .decompressed_size = 8}, {.page_id = 2, .decompressed_size = 8}});
  SectionPage stored = f.coded(3, text("stored data!"));
  // A compressed page: a literal run of 16 (op 0x08) is stored as bytes 8-15 then 0-7.
  const Bytes plain = text("0123456789ABCDEF");
  Bytes packed = {0x08};
  packed.insert(packed.end(), plain.begin() + 8, plain.end());
  packed.insert(packed.end(), plain.begin(), plain.begin() + 8);
  SectionPage compressed = f.coded(4, packed);
  compressed.decompressed_size = 16;
  f.section("Coded", 100, 4, {stored, compressed});
  for (bool failsafe : {false, true}) {
    DwgReader r = f.reader(failsafe);
    EXPECT_EQ(read_section_data(r, "Raw", f.header).value(), text("raw one|raw tw"));  // cut to the size
    EXPECT_EQ(read_section_data(r, "Coded", f.header).value(), text("stored data!0123456789ABCDEF"));  // shorter stays
    EXPECT_TRUE(r.notifications.notifications().empty());
  }
  DwgReader r = f.reader(false);
  std::string err = perf_output([&] { (void)read_section_data(r, "Coded", f.header); });
  EXPECT_TRUE(std::regex_match(
      err, std::regex(R"(\[perf\] dwg-section name=Coded format=ac21 time=\d+\.\dms bytes=28 pages=2\n)")))
      << err;
  EXPECT_EQ(read_section_data(r, "coded", f.header).error().message(), "Parse error: Section 'coded' not found in file");
}

TEST(SectionData, Ac21UnreadablePagesStrictAndFailsafe) {
  struct Case {
    const char* name;
    SectionPage bad;            // the middle page of three
    std::string strict_error;   // empty: strict mode skips the page too
    std::string reason;         // the failure text in the notification
    bool on_page_1 = false;     // the page map places it where page 1 lies
  };
  const Case cases[] = {
      {"missing from the page map", {.page_id = 9, .decompressed_size = 4, .compressed_size = 4},
       "Parse error: Page 9 not found in page map", "page 9 not found in page map"},
      {"invalid buffer size", {.page_id = 5, .decompressed_size = 4, .compressed_size = 0},
       "Invalid file format: Invalid page buffer size: 0 (compressed=0, factor=1, aligned=0)",
       "Invalid file format: Invalid page buffer size: 0 (compressed=0, factor=1, aligned=0)"},
      {"decompressed size over the hard cap", {.page_id = 5, .decompressed_size = std::int64_t{1} << 30, .compressed_size = 4},
       "", "page size out of bounds (compressed=4, decompressed=1073741824, maximum=29696)"},
      {"compressed size over the maximum page size", {.page_id = 5, .decompressed_size = 4, .compressed_size = 0x8000},
       "", "page size out of bounds (compressed=32768, decompressed=4, maximum=29696)"},
      {"placed on page 1's bytes", {.page_id = 5, .decompressed_size = 4, .compressed_size = 4}, "",
       "page 5 lies in bytes another page was read from", true},
  };
  for (const auto& c : cases) {
    Ac21File f;
    SectionPage a = f.coded(1, text("aaaa"));
    f.page(5, testing_support::rs_interleave(text("bbbb"), 251));
    SectionPage z = f.coded(2, text("zzzz"));
    if (c.on_page_1) f.header.page_map[5] = f.header.page_map[1];
    f.section("S", 100, 4, {a, c.bad, z});
    DwgReader strict = f.reader(false);
    auto strict_result = read_section_data(strict, "S", f.header);
    const Bytes with_zeros = {'a', 'a', 'a', 'a', 0, 0, 0, 0, 'z', 'z', 'z', 'z'};
    if (!c.strict_error.empty()) {
      ASSERT_FALSE(strict_result.has_value()) << c.name;
      EXPECT_EQ(strict_result.error().message(), c.strict_error) << c.name;
    } else {
      // Over the bound: skipped in strict mode too, never allocated for; its zeros are cut
      // with the section.
      ASSERT_TRUE(strict_result.has_value()) << c.name;
      EXPECT_EQ(notes(strict).at(0), "E: Skipped corrupt page 5 in section 'S': " + c.reason) << c.name;
    }
    DwgReader failsafe = f.reader(true);
    auto result = read_section_data(failsafe, "S", f.header);
    ASSERT_TRUE(result.has_value()) << c.name;
    if (c.strict_error.empty()) {
      EXPECT_EQ(Bytes(result->begin(), result->begin() + 4), text("aaaa")) << c.name;
    } else {
      EXPECT_EQ(*result, with_zeros) << c.name;
    }
    EXPECT_EQ(notes(failsafe), (std::vector<std::string>{"E: Failsafe: skipped corrupt page " +
                                                             std::to_string(c.bad.page_id) + " in section 'S': " + c.reason,
                                                         "I: Failsafe: 1 of 3 pages skipped in section 'S'"}))
        << c.name;
  }
}

TEST(SectionData, Ac21ZerosOnlyAsFarAsThePagesHold) {
  // Missing pages stand as zeros: one page's worth, and beyond it as many as all the pages hold,
  // wherever in the section they lie. Past that the section ends: what follows would land in the
  // wrong place.
  Ac21File f;
  SectionPage a = f.coded(1, text("aaaa"));
  SectionPage z = f.coded(2, text("zzzz"));
  const SectionPage missing = {.page_id = 9, .decompressed_size = kMaxPageBytes, .compressed_size = 4};
  SectionPage missing_too = missing;
  missing_too.page_id = 10;
  f.section("S", std::int64_t{1} << 31, 4, {a, missing, missing_too, z});
  DwgReader r = f.reader(true);
  Bytes expected = text("aaaa");
  expected.resize(4 + kMaxPageBytes + 8, 0);
  EXPECT_EQ(read_section_data(r, "S", f.header).value(), expected);
  EXPECT_EQ(notes(r), (std::vector<std::string>{
                          "E: Failsafe: skipped corrupt page 9 in section 'S': page 9 not found in page map",
                          "E: Failsafe: skipped corrupt page 10 in section 'S': page 10 not found in page map",
                          "I: Failsafe: section 'S' ends at 16777228 bytes, at page 10: more of it is missing than "
                          "its pages hold",
                          "I: Failsafe: 2 of 4 pages skipped in section 'S'"}));
  // Zeros at the start are paid for by the pages after them.
  missing_too.decompressed_size = 8;
  f.header.sections.clear();
  f.section("T", std::int64_t{1} << 31, 4, {missing, missing_too, a, z});
  DwgReader t = f.reader(true);
  expected.assign(kMaxPageBytes + 8, 0);
  for (const char* part : {"aaaa", "zzzz"}) expected.insert(expected.end(), part, part + 4);
  EXPECT_EQ(read_section_data(t, "T", f.header).value(), expected);
  EXPECT_EQ(notes(t).back(), "I: Failsafe: 2 of 4 pages skipped in section 'T'");
}

TEST(SectionData, Ac21PagesPastTheEndOfTheFile) {
  Ac21File f;
  SectionPage a = f.coded(1, text("aaaaaaaa"));
  f.page(3, text("rawpage!"));
  SectionPage b = f.coded(2, text("bbbbbbbb"));
  f.section("Coded", 16, 4, {a, b});
  f.section("Raw", 8, 1, {{.page_id = 3, .decompressed_size = 8}});
  f.header.page_map[4] = PageRecord{-500, 8};  // a negative offset: nothing of it is in the file
  f.section("Negative", 8, 1, {{.page_id = 4, .decompressed_size = 8}});
  Bytes file = f.file.take();
  file.resize(file.size() - 255 + 3);  // only the first 3 data bytes of page 2 remain
  for (bool failsafe : {false, true}) {
    DwgReader r = reader_of(file, failsafe);
    auto coded = read_section_data(r, "Coded", f.header);
    auto neg = read_section_data(r, "Negative", f.header);
    if (!failsafe) {
      EXPECT_EQ(coded.error().message(), "IO error: failed to fill whole buffer");
      EXPECT_EQ(neg.error().message(), "IO error: failed to fill whole buffer");
      continue;
    }
    EXPECT_EQ(*coded, (Bytes{'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'b', 'b', 'b', 0, 0, 0, 0, 0}));
    EXPECT_EQ(*neg, Bytes(8, 0));
    EXPECT_EQ(notes(r), (std::vector<std::string>{
                            "E: Failsafe: page 2 in section 'Coded' lies past the end of the file; its missing bytes "
                            "read as zeros",
                            "E: Failsafe: skipped corrupt page 4 in section 'Negative': IO error: failed to fill whole buffer",
                            "I: Failsafe: 1 of 1 pages skipped in section 'Negative'"}));
  }
}

TEST(SectionData, ResultsDoNotDependOnTheThreadCount) {
  // 37 pages in each layout, more than a batch of any thread count below.
  Ac18File f18;
  Ac21File f21;
  std::vector<std::int64_t> ids18;
  std::vector<SectionPage> pages21;
  for (int i = 0; i < 37; ++i) {
    Bytes data(8);
    for (int k = 0; k < 8; ++k) data[k] = static_cast<std::uint8_t>(i * 8 + k);
    f18.page(i + 1, 8 * static_cast<std::uint64_t>(i), ac18_literal(data));
    ids18.push_back(i + 1);
    pages21.push_back(f21.coded(i + 1, data));
  }
  f18.section("S", 37 * 8, 8, 2, {});
  f18.header.sections.back().pages.clear();
  for (auto id : ids18) f18.header.sections.back().pages.push_back(SectionPage{.page_id = id});
  f21.section("S", 37 * 8, 4, pages21);
  Bytes expected(37 * 8);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::uint8_t>(i);
  for (std::size_t threads : {1u, 2u, 3u, 7u}) {
    parallel::set_thread_count_override(threads);
    DwgReader r18 = f18.reader(), r21 = f21.reader(false);
    EXPECT_EQ(read_section_data(r18, "S", f18.header).value(), expected) << threads;
    EXPECT_EQ(read_section_data(r21, "S", f21.header).value(), expected) << threads;
  }
  parallel::set_thread_count_override(0);
}

}  // namespace
}  // namespace quillmar
