#pragma once
// Real R2004-family files whose section map lists each section's pages in another order. Every
// page stays where it is in the file; only the maps change: the original section map with each
// section's page entries permuted (every other byte as it was) and a page map that lists every
// page in file order are appended as stored system pages, and the file header points to them.
//
//   auto copy = relist_ac18_pages(bytes, PageOrder::Reversed);
//
// Header-only, so that the converter's tests use it without linking the rest of this folder.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "io/dwg/ac18_maps.hpp"
#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/decompressor_ac18.hpp"
#include "io/dwg/dwg_reader/container.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "paged_dwg.hpp"
#include "util/format.hpp"

namespace testing_support {

// The drawings of fixtures/dwg/versions in the R2004 layout whose objects span several pages
// (the other sections of real files have one page each).
inline constexpr const char* kRelistableFixtures[] = {"example_2004.dwg", "example_2010.dwg", "example_2013.dwg",
                                                      "example_2018.dwg"};

// For a list of `count` pages, the new list as indices into the old one.
using PagePermutation = std::function<std::vector<std::size_t>(std::size_t count)>;

enum class PageOrder {
  Reversed,
  LastFirst,  // the last page, then the others in their order
  Shuffled,   // seeded; never the original order when there are two pages or more
};

inline const char* page_order_name(PageOrder order) {
  switch (order) {
    case PageOrder::Reversed: return "reversed";
    case PageOrder::LastFirst: return "last-first";
    case PageOrder::Shuffled: return "shuffled";
  }
  return "?";
}

inline std::vector<std::size_t> page_permutation(PageOrder order, std::size_t count, std::uint32_t seed = 1) {
  std::vector<std::size_t> p(count);
  std::iota(p.begin(), p.end(), std::size_t{0});
  if (count < 2) return p;
  switch (order) {
    case PageOrder::Reversed:
      std::reverse(p.begin(), p.end());
      break;
    case PageOrder::LastFirst:
      std::rotate(p.begin(), p.end() - 1, p.end());
      break;
    case PageOrder::Shuffled: {
      // Fisher-Yates on the engine's raw output: the same order with every standard library.
      std::mt19937 engine(seed ^ static_cast<std::uint32_t>(count));
      for (std::size_t i = count - 1; i > 0; --i) std::swap(p[i], p[engine() % (i + 1)]);
      if (std::is_sorted(p.begin(), p.end())) std::swap(p[0], p[1]);
      break;
    }
  }
  return p;
}

// A copy of the R2004-family file `file` whose section map lists each section's pages as
// `order` permutes them. Fails on a file whose container does not open, another layout, or an
// `order` that is not a permutation.
inline quillmar::DwgResult<Bytes> relist_ac18_pages(std::span<const std::uint8_t> file, const PagePermutation& order) {
  using namespace quillmar;
  DwgReader reader;
  reader.data = InputBytes::borrow(file);
  auto header = open_container(reader);
  if (!header) return fail(header.error());
  if (!header->is_ac18_layout) return fail(DwgError::other("not an AC18-layout file"));

  std::array<std::uint8_t, kAc18InnerHeaderBytes> inner;
  std::copy_n(file.begin() + kAc18InnerHeaderOffset, inner.size(), inner.begin());
  descramble_ac18_file_header(inner);
  const auto old_map_id = load_le<std::int32_t>(&inner[0x5C]);

  // The section map's bytes as the reader took them (open_container found the page).
  const PageRecord old_map = header->page_map.at(old_map_id);
  const std::uint8_t* head = file.data() + old_map.offset;
  const auto expanded_size = load_le<std::int32_t>(head + 4);
  const auto stored_size = load_le<std::uint32_t>(head + 8);
  const std::span<const std::uint8_t> stored(head + 20, stored_size);
  Bytes map = load_le<std::int32_t>(head + 12) == 2 ? decompress_ac18(stored, static_cast<std::size_t>(expanded_size))
                                                     : Bytes(stored.begin(), stored.end());

  // Each descriptor: 96 fixed bytes (the page count at 8), then 16 bytes a page entry.
  const auto descriptors = load_le<std::int32_t>(map.data());
  std::size_t at = 20;
  for (std::int32_t d = 0; d < descriptors; ++d) {
    const std::size_t count = load_le<std::uint32_t>(&map[at + 8]);
    const std::size_t entries = at + 96;
    const std::vector<std::size_t> p = order(count);
    std::vector<std::uint8_t> seen(count);
    const bool permutation = p.size() == count && std::ranges::all_of(p, [&](std::size_t k) {
      return k < count && std::exchange(seen[k], std::uint8_t{1}) == 0;
    });
    if (!permutation) return fail(DwgError::other(format("not a permutation of {} pages", count)));
    const Bytes old(map.begin() + entries, map.begin() + entries + 16 * count);
    for (std::size_t i = 0; i < count; ++i) std::copy_n(&old[16 * p[i]], 16, &map[entries + 16 * i]);
    at = entries + 16 * count;
  }

  // The page map: every page in file order, each stretch between pages as an entry of no page.
  std::vector<std::pair<std::int32_t, PageRecord>> pages(header->page_map.begin(), header->page_map.end());
  std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.second.offset < b.second.offset; });
  ByteBuilder page_map;
  std::int64_t running = 0x100;
  std::int32_t last_id = 0;
  auto entry = [&](std::int32_t id, std::int64_t size) -> DwgResult<void> {
    if (size <= 0 || size > INT32_MAX) return fail(DwgError::other(format("page map entry of {} bytes", size)));
    page_map.i32(id).i32(static_cast<std::int32_t>(size));
    running += size;
    return {};
  };
  auto gap_to = [&](std::int64_t offset) -> DwgResult<void> {
    if (offset < running) return fail(DwgError::other(format("pages overlap at {}", offset)));
    return offset > running ? entry(-1, offset - running) : DwgResult<void>{};
  };
  for (const auto& [id, record] : pages) {
    if (auto r = gap_to(record.offset); !r) return fail(r.error());
    if (auto r = entry(id, record.size); !r) return fail(r.error());
    last_id = std::max(last_id, id);
  }
  Bytes out(file.begin(), file.end());
  out.resize(std::max<std::int64_t>(running, static_cast<std::int64_t>(out.size())), 0);
  if (auto r = gap_to(static_cast<std::int64_t>(out.size())); !r) return fail(r.error());

  const std::int32_t section_map_id = last_id + 1;
  const Bytes section_map = ac18_stored_system_page(map);
  if (auto r = entry(section_map_id, static_cast<std::int64_t>(section_map.size())); !r) return fail(r.error());
  // The page map lists itself too: one more entry, and its size is known.
  const auto page_map_size = static_cast<std::int64_t>(20 + page_map.size() + 8);
  if (auto r = entry(section_map_id + 1, page_map_size); !r) return fail(r.error());
  const std::uint64_t page_map_at = out.size() + section_map.size();
  out.insert(out.end(), section_map.begin(), section_map.end());
  const Bytes page_map_page = ac18_stored_system_page(page_map.data());
  out.insert(out.end(), page_map_page.begin(), page_map_page.end());

  ByteBuilder patched;
  patched.bytes(inner).at(0x54).u64(page_map_at - 0x100).u32(static_cast<std::uint32_t>(section_map_id));
  std::copy_n(patched.data().begin(), inner.size(), inner.begin());
  descramble_ac18_file_header(inner);  // scrambling is the same XOR
  std::copy(inner.begin(), inner.end(), out.begin() + kAc18InnerHeaderOffset);
  return out;
}

// The same with one of the orders above (a shuffle of `seed`).
inline quillmar::DwgResult<Bytes> relist_ac18_pages(std::span<const std::uint8_t> file, PageOrder order,
                                                    std::uint32_t seed = 1) {
  return relist_ac18_pages(file, [=](std::size_t count) { return page_permutation(order, count, seed); });
}

}  // namespace testing_support
