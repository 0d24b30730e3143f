#include "io/dwg/section_data.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "io/dwg/ac18_maps.hpp"
#include "io/dwg/ac21_maps.hpp"
#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/decompressor_ac18.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "parallel/worker_pool.hpp"
#include "util/format.hpp"
#include "util/perf_timer.hpp"

namespace quillmar {
namespace {

// No section is read past this size, whatever its pages claim.
constexpr std::uint64_t kMaxSectionBytes = std::uint64_t{1} << 31;

// The PERF switch and clock of one section read.
class SectionTimer {
 public:
  bool on() const { return on_; }
  double elapsed_ms() const { return quillmar::elapsed_ms(start_); }
  void write(std::string line) const { write_perf_line(std::move(line)); }

 private:
  bool on_ = perf_enabled();
  PerfInstant start_ = perf_now();
};

// Batches of two pages a thread keep every worker busy while bounding the bytes in flight.
std::size_t batch_size() { return 2 * std::max<std::size_t>(1, parallel::thread_count()); }

// The most bytes a section may have: what its distinct pages can hold (at least one page's
// worth: real files declare a few bytes for sections without pages), and a hard cap.
std::uint64_t section_limit(const SectionDescriptor& s, std::int64_t page_bound) {
  std::vector<std::int64_t> ids;
  ids.reserve(s.pages.size());
  for (const auto& p : s.pages) ids.push_back(p.page_id);
  std::sort(ids.begin(), ids.end());
  const auto distinct =
      std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::unique(ids.begin(), ids.end()) - ids.begin()));
  const std::uint64_t declared = s.size > 0 ? static_cast<std::uint64_t>(s.size) : 0;
  return std::min({declared, distinct * static_cast<std::uint64_t>(page_bound), kMaxSectionBytes});
}

// A page's decompressed bytes may not exceed its section's maximum page size nor the hard cap.
std::int64_t page_bound(const SectionDescriptor& s) { return std::clamp<std::int64_t>(s.max_page_size, 0, kMaxPageBytes); }

// Where a page may put bytes in its section, known before it is decoded.
struct PageClaim {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
};

// How long a section of pages at arbitrary start offsets is, judged on all its pages at once so
// that the order they are listed in does not matter. Its zeros, where pages leave gaps or stop
// short of its end, come to one page's worth and beyond it no more than its pages cover: sizes
// and offsets that the maps and page headers claim can then make a section at most about twice
// what its pages can hold. Taken by start offset, pages count while the zeros below the bytes
// they reach keep to that; the section is then as long as its zeros allow, and at most `limit`.
std::uint64_t section_extent(std::vector<PageClaim> claims, std::uint64_t one_page, std::uint64_t limit) {
  std::sort(claims.begin(), claims.end(), [](const PageClaim& a, const PageClaim& b) {
    return a.start != b.start ? a.start < b.start : a.length < b.length;
  });
  std::uint64_t reach = 0, covered = 0, counted = 0;
  for (const PageClaim& c : claims) {
    if (c.length == 0) continue;
    const std::uint64_t end = c.start + c.length;
    if (end > reach) {
      covered += end - std::max(c.start, reach);
      reach = end;
    }
    if (reach - covered <= one_page + covered) counted = covered;
  }
  return std::min(limit, one_page + 2 * counted);
}

// The file bytes the pages of one section were read from. Each byte serves one page, so page
// records that point into bytes another page of the section used hold nothing more.
class UsedFileBytes {
 public:
  // Records [begin, end); false, recording nothing, when it meets bytes already used.
  bool take(std::uint64_t begin, std::uint64_t end) {
    if (begin >= end) return true;
    const auto next = used_.lower_bound(end);  // the ranges before it begin below `end`
    if (next != used_.begin() && std::prev(next)->second > begin) return false;
    used_.emplace(begin, end);
    return true;
  }

 private:
  std::map<std::uint64_t, std::uint64_t> used_;  // begin -> end, disjoint
};

template <class Item, class Result, class Leaf>
DwgResult<std::vector<Result>> decode_batch(std::span<const Item> items, Leaf leaf) {
  std::vector<Result> results(items.size());
  auto body = [&](std::size_t begin, std::size_t end) {
    leaf(items.subspan(begin, end - begin), std::span(results).subspan(begin, end - begin));
  };
  if (auto failure = parallel::for_each_range(items.size(), 1, body)) {
    return fail(DwgError::decompression(format("page decoding failed: {}", failure->message)));
  }
  return results;
}

// ---- R13-R2000: a slice of the file ----

DwgResult<std::vector<std::uint8_t>> read_locator_section(DwgReader& reader, std::string_view name,
                                                          const FileHeader& header, const SectionTimer& timer) {
  auto it = header.ac15_locators.find(std::string(name));
  if (it == header.ac15_locators.end()) {
    return fail(DwgError::parse(format("Section '{}' not found in AC15 locator records", name)));
  }
  const auto [offset, size] = it->second;
  if (size <= 0) return fail(DwgError::parse(format("Section '{}' has zero size", name)));
  if (offset < 0) {
    reader.position = reader.data.size();
    return fail(DwgError::end_of_data());
  }
  ByteCursor cursor(reader.data, static_cast<std::uint64_t>(offset));
  auto bytes = cursor.bytes(static_cast<std::uint64_t>(size));
  reader.position = cursor.position();
  if (!bytes) return fail(bytes.error());
  std::vector<std::uint8_t> out(bytes->begin(), bytes->end());
  if (timer.on()) {
    timer.write(format("[perf] dwg-section name={} format=ac15 time={:.1}ms bytes={}", name, timer.elapsed_ms(), out.size()));
  }
  return out;
}

// ---- R2004 family: masked, LZ-compressed pages placed at their start offsets ----

DwgResult<std::vector<std::uint8_t>> read_ac18_section(DwgReader& reader, std::string_view name,
                                                       const FileHeader& header, const SectionTimer& timer) {
  auto failed = [&](DwgError e) {
    if (timer.on()) {
      timer.write(format("[perf] dwg-section name={} format=ac18 time={:.1}ms bytes=0", name, timer.elapsed_ms()));
    }
    return fail(std::move(e));
  };
  const SectionDescriptor* s = find_section(header, name);
  if (s == nullptr) return failed(DwgError::parse(format("Section '{}' not found in AC18 file", name)));
  if (s->size < 0) return failed(DwgError::parse(format("Section '{}' has invalid size {}", name, s->size)));
  const bool compressed = s->encoding == 2;
  const auto bound = static_cast<std::uint64_t>(page_bound(*s));
  const auto declared = static_cast<std::uint64_t>(s->size);
  const std::uint64_t limit = section_limit(*s, static_cast<std::int64_t>(bound));

  // Every page header is read before any page is decoded: where the pages go decides how long
  // the section is.
  std::vector<Ac18PageItem> items;
  std::vector<PageClaim> claims;
  UsedFileBytes used;
  for (const SectionPage& page : s->pages) {
    const auto page_id = static_cast<std::int32_t>(page.page_id);
    auto record = header.page_map.find(page_id);
    if (record == header.page_map.end()) {
      return failed(DwgError::parse(format("AC18 page {} not found in page records for section '{}'", page_id, name)));
    }
    if (record->second.offset < 0) {
      reader.position = reader.data.size();
      return failed(DwgError::end_of_data());
    }
    const auto page_offset = static_cast<std::uint64_t>(record->second.offset);
    ByteCursor cursor(reader.data, page_offset);
    auto head = cursor.bytes(kAc18DataPageHeaderBytes);
    reader.position = cursor.position();
    if (!head) return failed(head.error());
    const Ac18DataPageHeader h = unmask_ac18_data_page_header(head->first<kAc18DataPageHeaderBytes>(), page_offset);
    if (h.compressed_size == 0 || h.compressed_size > kMaxAc18CompressedPageBytes) {
      reader.notifications.info(format("AC18: Invalid compressed size {} for page {} in section '{}'",
                                       static_cast<std::int32_t>(h.compressed_size), page_id, name));
      continue;
    }
    // Stored pages are used as they are: more bytes than a page may hold is not a page.
    if ((compressed && bound == 0) || (!compressed && h.compressed_size > bound)) {
      reader.notifications.info(
          format("AC18: Page {} in section '{}' is over the page size bound {}; skipped", page_id, name, bound));
      continue;
    }
    auto data = cursor.bytes(h.compressed_size);
    reader.position = cursor.position();
    if (!data) return failed(data.error());
    if (!used.take(page_offset, cursor.position())) {
      reader.notifications.info(format("AC18: Page {} in section '{}' lies in bytes another of its pages was read "
                                       "from; skipped",
                                       page_id, name));
      continue;
    }
    // A page decodes to at most a page, and to no more than its bytes can expand to.
    const std::uint64_t can_hold = compressed ? kAc18MaxExpansion * data->size() : data->size();
    const std::uint64_t usable = h.start_offset < limit ? limit - h.start_offset : 0;
    claims.push_back({h.start_offset, std::min({bound, usable, can_hold})});
    items.push_back(Ac18PageItem{page_id, h.start_offset, *data, 0});
  }

  // The section is its declared size, zero-filled where no page writes, as far as the zeros
  // allowed reach (one page, for a section without pages). A page that starts past the end is
  // dropped, and reported when the section is shorter than declared for want of pages.
  const std::uint64_t size = section_extent(std::move(claims), bound, limit);
  std::vector<Ac18PageItem> placed;
  placed.reserve(items.size());
  for (Ac18PageItem& item : items) {
    if (item.start_offset < size) {
      item.expected_size = static_cast<std::size_t>(std::min(bound, size - item.start_offset));
      placed.push_back(item);
    } else if (item.start_offset < limit) {
      reader.notifications.info(format("AC18: Page {} in section '{}' starts at {}, past what its pages hold; skipped",
                                       item.page_id, name, item.start_offset));
    }
  }
  if (size < declared) {
    reader.notifications.info(
        format("AC18: Section '{}' declares {} bytes, more than its pages hold; cut to {}", name, declared, size));
  }

  std::vector<std::uint8_t> result(size);
  const std::size_t batch = batch_size();
  for (std::size_t first = 0; first < placed.size(); first += batch) {
    const auto run = std::span<const Ac18PageItem>(placed).subspan(first, std::min(batch, placed.size() - first));
    auto results = decode_batch<Ac18PageItem, Ac18PageResult>(
        run, [&](std::span<const Ac18PageItem> in, std::span<Ac18PageResult> out) {
          decompress_ac18_pages_parallel(in, out, compressed);
        });
    if (!results) return failed(results.error());
    // Merged in page order: a later page overwrites an earlier one where they overlap; a page
    // longer than the rest of the section is cut.
    for (const auto& r : *results) {
      const std::uint64_t n = std::min<std::uint64_t>(r.bytes.size(), size - r.start_offset);
      if (n > 0) std::memcpy(result.data() + r.start_offset, r.bytes.data(), n);
    }
  }
  if (timer.on()) {
    timer.write(
        format("[perf] dwg-section name={} format=ac18 time={:.1}ms bytes={}", name, timer.elapsed_ms(), result.size()));
  }
  return result;
}

// ---- R2007: Reed-Solomon coded pages laid end to end ----

// The bytes an R2007 page stands for in its section, laid end to end with the others, and how
// many of them, from its start, its bytes in the file can give (for an expanded page, the most
// its data can decode to): the rest are zeros, as for a page skipped or missing, or one with
// bytes past the end of the file, whose bytes count for none.
struct PageSpan {
  std::uint64_t length = 0;
  std::uint64_t held = 0;
};

PageSpan ac21_page_span(const Ac21PageItem& item) {
  switch (item.kind) {
    case Ac21PageItem::Kind::Raw:
      return {item.bytes.size(), item.bytes.size()};
    case Ac21PageItem::Kind::Encoded: {
      const auto length = static_cast<std::uint64_t>(item.fill_size);
      if (item.past_end) return {length, 0};
      const RsPageBuffers b = rs_page_buffers(item.bytes.size(), item.geometry.total, item.geometry.codeword_count,
                                              kRsDataPageDataBytes, item.compressed_size, item.decompressed_size);
      return {length, std::min(length, b.output)};
    }
    case Ac21PageItem::Kind::Absent:
    case Ac21PageItem::Kind::Failed:
      break;
  }
  return {static_cast<std::uint64_t>(item.fill_size), 0};
}

DwgResult<std::vector<std::uint8_t>> read_ac21_section(DwgReader& reader, std::string_view name,
                                                       const FileHeader& header, const SectionTimer& timer) {
  const SectionDescriptor* s = find_section(header, name);
  if (s == nullptr) return fail(DwgError::parse(format("Section '{}' not found in file", name)));
  if (s->size < 0) return fail(DwgError::parse(format("Section '{}' has invalid size {}", name, s->size)));
  const bool failsafe = reader.failsafe;
  const std::uint64_t limit = section_limit(*s, kMaxPageBytes);

  // Every page is found in the file before any is decoded: what the pages hold decides where
  // the section ends.
  auto located = locate_ac21_pages(reader, *s, header.page_map);
  if (!located) return fail(located.error());
  const std::vector<Ac21PageItem>& items = *located;

  // The section ends where its zeros run out: one page's worth, and beyond it what all its
  // pages hold, wherever in the section they lie. Later pages would land in the wrong place.
  std::vector<PageSpan> spans;
  spans.reserve(items.size());
  std::uint64_t allowance = kMaxPageBytes;
  for (const Ac21PageItem& item : items) {
    spans.push_back(ac21_page_span(item));
    allowance += spans.back().held;
  }
  std::vector<std::uint64_t> offsets(items.size());
  std::uint64_t size = 0, zeros = 0;
  std::size_t placed = items.size();
  bool ended = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Bytes past the limit would be cut at the end anyway.
    const std::uint64_t length = std::min(spans[i].length, limit - size);
    const std::uint64_t held = std::min(spans[i].held, length);
    std::uint64_t missing = length - held;
    if (zeros + missing > allowance) {
      missing = allowance - zeros;
      ended = true;
    }
    offsets[i] = size;
    size += held + missing;
    zeros += missing;
    if (ended) {
      placed = i + 1;
      break;
    }
  }

  std::size_t skipped = 0;
  for (std::size_t i = 0; i < placed; ++i) {
    const Ac21PageItem& item = items[i];
    if (item.past_end) {
      reader.notifications.error(format(
          "Failsafe: page {} in section '{}' lies past the end of the file; its missing bytes read as zeros",
          item.page_id, name));
    } else if (item.kind == Ac21PageItem::Kind::Failed) {
      ++skipped;
      reader.notifications.error(format(failsafe ? "Failsafe: skipped corrupt page {} in section '{}': {}"
                                                 : "Skipped corrupt page {} in section '{}': {}",
                                        item.page_id, name, item.failure));
    }
  }
  if (ended) {
    reader.notifications.info(format(failsafe ? "Failsafe: section '{}' ends at {} bytes, at page {}: more of it "
                                                "is missing than its pages hold"
                                              : "Section '{}' ends at {} bytes, at page {}: more of it is missing "
                                                "than its pages hold",
                                     name, size, items[placed - 1].page_id));
  }

  std::vector<std::uint8_t> result(size);
  const std::size_t batch = batch_size();
  for (std::size_t first = 0; first < placed; first += batch) {
    const std::size_t n = std::min(batch, placed - first);
    auto results = decode_batch<Ac21PageItem, Ac21PageResult>(std::span<const Ac21PageItem>(items).subspan(first, n),
                                                              decode_ac21_pages_parallel);
    if (!results) return fail(results.error());
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = first + k;
      const std::vector<std::uint8_t>& bytes = (*results)[k].bytes;
      const std::uint64_t end = i + 1 < placed ? offsets[i + 1] : size;
      const std::uint64_t copied = std::min<std::uint64_t>(bytes.size(), end - offsets[i]);
      if (copied > 0) std::memcpy(result.data() + offsets[i], bytes.data(), copied);
    }
  }
  if (skipped > 0) {
    reader.notifications.info(format(failsafe ? "Failsafe: {} of {} pages skipped in section '{}'"
                                              : "{} of {} pages skipped in section '{}'",
                                     skipped, s->pages.size(), name));
  }
  if (timer.on()) {
    timer.write(format("[perf] dwg-section name={} format=ac21 time={:.1}ms bytes={} pages={}", name,
                       timer.elapsed_ms(), result.size(), s->pages.size()));
  }
  return result;
}

}  // namespace

DwgResult<std::vector<Ac21PageItem>> locate_ac21_pages(DwgReader& reader, const SectionDescriptor& section,
                                                       const PageMap& page_map) {
  const bool failsafe = reader.failsafe;
  const std::int64_t bound = page_bound(section);
  const std::uint64_t file_size = reader.data.size();
  std::vector<Ac21PageItem> items;
  items.reserve(section.pages.size());
  UsedFileBytes used;
  for (const SectionPage& page : section.pages) {
    Ac21PageItem item;
    item.page_id = page.page_id;
    item.fill_size = std::clamp<std::int64_t>(page.decompressed_size, 0, kMaxPageBytes);
    auto skip_or_fail = [&](DwgError e) -> DwgResult<void> {
      if (!failsafe) return fail(std::move(e));
      item.failure = e.message();
      return {};
    };
    auto record = page_map.find(static_cast<std::int32_t>(page.page_id));
    const bool raw = section.encoding == 1;
    // The section's maximum page size bounds what a page occupies in the file (a raw page,
    // or a coded page's compressed bytes); expanded pages of real files run past it, so
    // their decompressed size is held to the hard cap alone.
    const std::int64_t stored_size = raw ? page.decompressed_size : page.compressed_size;
    if (record == page_map.end()) {
      if (!failsafe) return fail(DwgError::parse(format("Page {} not found in page map", page.page_id)));
      item.failure = format("page {} not found in page map", page.page_id);
    } else if (stored_size < 0 || stored_size > bound || page.decompressed_size < 0 ||
               page.decompressed_size > kMaxPageBytes) {
      // Over the bound in either mode: skipped, never allocated for.
      item.failure = format("page size out of bounds (compressed={}, decompressed={}, maximum={})",
                            page.compressed_size, page.decompressed_size, section.max_page_size);
    } else {
      // A negative offset leaves the page wholly outside the file.
      const std::int64_t offset = record->second.offset;
      const std::uint64_t at = offset < 0 ? file_size : static_cast<std::uint64_t>(offset) + kAc21PagedAreaOffset;
      const std::uint64_t available = at < file_size ? file_size - at : 0;
      // Skipped in either mode: the file holds those bytes once, for the page that used them.
      auto overlapping = [&] { item.failure = format("page {} lies in bytes another page was read from", page.page_id); };
      if (raw) {
        const auto n = static_cast<std::uint64_t>(page.decompressed_size);
        if (available < n) {
          reader.position = file_size;
          if (auto r = skip_or_fail(DwgError::end_of_data()); !r) return fail(r.error());
        } else if (!used.take(at, at + n)) {
          overlapping();
        } else {
          item.kind = Ac21PageItem::Kind::Raw;
          item.bytes = std::span(reader.data).subspan(at, n);
          reader.position = at + n;
        }
      } else if (auto g = compute_page_buffer_size(static_cast<std::uint64_t>(page.compressed_size), 1,
                                                   kRsDataPageDataBytes);
                 !g) {
        if (auto r = skip_or_fail(g.error()); !r) return fail(r.error());
      } else if (!used.take(at, at + std::min(available, g->data_extent))) {
        overlapping();
      } else {
        // A stored page is its compressed size long, an expanded one its decompressed size.
        item.fill_size = page.compressed_size == page.decompressed_size
                             ? std::min<std::int64_t>(page.compressed_size, static_cast<std::int64_t>(g->total))
                             : page.decompressed_size;
        // A truncated file: strict reads fail; failsafe reads take the missing bytes as zeros,
        // and a page with none of its bytes in the file is not decoded at all.
        if (available < g->data_extent && !failsafe) {
          reader.position = file_size;
          return fail(DwgError::end_of_data());
        }
        item.past_end = available < g->data_extent;
        item.kind = available == 0 ? Ac21PageItem::Kind::Absent : Ac21PageItem::Kind::Encoded;
        item.geometry = *g;
        item.compressed_size = page.compressed_size;
        item.decompressed_size = page.decompressed_size;
        if (available > 0) item.bytes = std::span(reader.data).subspan(at, std::min(available, g->data_extent));
        reader.position = std::min(file_size, at + std::min(available, g->buffer_size));
      }
    }
    items.push_back(std::move(item));
  }

  return items;
}

void decompress_ac18_pages_parallel(std::span<const Ac18PageItem> items, std::span<Ac18PageResult> results,
                                    bool compressed) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    results[i].page_id = items[i].page_id;
    results[i].start_offset = items[i].start_offset;
    if (compressed) {
      results[i].bytes = decompress_ac18(items[i].bytes, items[i].expected_size);
    } else {
      results[i].bytes.assign(items[i].bytes.begin(), items[i].bytes.end());
    }
  }
}

void decode_ac21_pages_parallel(std::span<const Ac21PageItem> items, std::span<Ac21PageResult> results) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Ac21PageItem& item = items[i];
    Ac21PageResult& r = results[i];
    r.page_id = item.page_id;
    switch (item.kind) {
      case Ac21PageItem::Kind::Encoded:
        r.bytes = decode_rs_interleaved_data(item.bytes, item.geometry.total, item.geometry.codeword_count,
                                             kRsDataPageDataBytes, item.compressed_size, item.decompressed_size);
        break;
      case Ac21PageItem::Kind::Raw:
        r.bytes.assign(item.bytes.begin(), item.bytes.end());
        break;
      case Ac21PageItem::Kind::Absent:
      case Ac21PageItem::Kind::Failed:
        break;
    }
  }
}

DwgResult<std::vector<std::uint8_t>> read_section_data(DwgReader& reader, std::string_view name,
                                                       const FileHeader& header) {
  const SectionTimer timer;
  if (!header.ac15_locators.empty()) return read_locator_section(reader, name, header, timer);
  if (header.is_ac18_layout) return read_ac18_section(reader, name, header, timer);
  return read_ac21_section(reader, name, header, timer);
}

}  // namespace quillmar
