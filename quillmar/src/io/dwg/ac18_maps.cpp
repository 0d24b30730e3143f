/*
 * Reads the R2004-family container structures. read_system_page fetches a system page,
 * read_ac18_page_map turns the page map into page numbers with running file offsets, and
 * read_ac18_section_map finds its own page in that table, so the page map must be read into the
 * same FileHeader first. The header descrambler and the data page unmasker are stateless XOR
 * routines over bytes the caller supplies.
 */
#include "io/dwg/ac18_maps.hpp"

#include <vector>

#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/decompressor_ac18.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "util/format.hpp"
#include "io/dxf/text_decoding.hpp"

namespace quillmar {
namespace {

// Sizes of a system page header, of a section descriptor's fixed part, and of one page entry that
// follows a descriptor.
constexpr std::size_t kSystemPageHeaderBytes = 20;
constexpr std::size_t kDescriptorBytes = 96;
constexpr std::size_t kSectionPageEntryBytes = 16;

// Reads the system page at `offset`: its 20-byte header, then its data, expanded when the
// compression type is 2. `what` names the page in messages ("page map", "section map").
DwgResult<std::vector<std::uint8_t>> read_system_page(DwgReader& reader, std::uint64_t offset, const char* what) {
  ByteCursor cursor(reader.data, offset);
  // Copies the cursor position back to the reader on every exit, error paths included; a short
  // read leaves the position at the end of the data.
  auto finish = [&] { reader.position = cursor.position(); };
  auto head = cursor.bytes(kSystemPageHeaderBytes);
  if (!head) {
    finish();
    return fail(head.error());
  }
  // Header words at offsets 4, 8 and 12; the words at 0 and 16 are not read.
  const auto decompressed_size = load_le<std::int32_t>(head->data() + 4);
  const auto compressed_size = load_le<std::uint32_t>(head->data() + 8);
  const auto compression_type = load_le<std::int32_t>(head->data() + 12);
  // Checked before reading, so an absurd size fails as a format error rather than a huge read; the
  // message casts to signed, so 0xFFFFFFF0 prints as -16.
  if (compressed_size == 0 || compressed_size > kMaxAc18CompressedPageBytes) {
    finish();
    return fail(DwgError::invalid_file_format(
        format("Invalid AC18 {} compressed size: {}", what, static_cast<std::int32_t>(compressed_size))));
  }
  auto data = cursor.bytes(compressed_size);
  finish();
  if (!data) return fail(data.error());
  // Every compression type but 2 is returned as the stored bytes, copied.
  if (compression_type != 2) return std::vector<std::uint8_t>(data->begin(), data->end());
  // The expected size is reserved by the decompressor: it must be a plausible page size.
  if (decompressed_size < 0 || decompressed_size > kMaxPageBytes) {
    return fail(DwgError::invalid_file_format(format("Invalid AC18 {} decompressed size: {}", what, decompressed_size)));
  }
  return decompress_ac18(*data, static_cast<std::size_t>(decompressed_size));
}

}  // namespace

// x advances one step per byte and bits 16 to 23 of the new x are XOR-ed in; XOR makes a second
// call restore the block.
void descramble_ac18_file_header(std::span<std::uint8_t, kAc18InnerHeaderBytes> block) {
  std::uint32_t x = 1;
  for (auto& b : block) {
    x = x * 214013u + 2531011u;
    b ^= static_cast<std::uint8_t>((x >> 16) & 0xFF);
  }
}

DwgResult<void> read_ac18_page_map(DwgReader& reader, FileHeader& header, std::uint64_t file_offset) {
  auto page = read_system_page(reader, file_offset, "page map");
  if (!page) return fail(page.error());
  // Pages are laid out back to back from 0x100. Example: page 1 of size 0x7400 sits at 0x100, page
  // -3 of 0x200 then moves the offset to 0x7700, where page 2 starts.
  std::int64_t running = 0x100;
  // Reads 8-byte (number, size) pairs while at least 8 bytes remain; a shorter tail is ignored.
  for (std::size_t at = 0; page->size() - at >= 8; at += 8) {
    const auto number = load_le<std::int32_t>(page->data() + at);
    const auto size = load_le<std::int32_t>(page->data() + at + 4);
    if (size <= 0) continue;  // neither stored nor moving the offset
    // Non-positive numbers advance the offset without a record; a repeated number keeps the later
    // record.
    if (number > 0) header.page_map[number] = PageRecord{running, size};
    if (__builtin_add_overflow(running, std::int64_t{size}, &running)) {
      return fail(DwgError::invalid_file_format("AC18 page map offsets overflow"));
    }
  }
  reader.notifications.info(format("AC18: Read {} page records from page map", header.page_map.size()));
  return {};
}

DwgResult<void> read_ac18_section_map(DwgReader& reader, FileHeader& header, std::uint32_t section_map_id) {
  const auto id = static_cast<std::int32_t>(section_map_id);
  auto record = header.page_map.find(id);
  if (record == header.page_map.end()) {
    return fail(DwgError::invalid_file_format(format("AC18 section map page {} not found in page records", id)));
  }
  // An offset taken from the map that is negative is reported as end of data.
  if (record->second.offset < 0) return fail(DwgError::end_of_data());
  auto page = read_system_page(reader, static_cast<std::uint64_t>(record->second.offset), "section map");
  if (!page) return fail(page.error());
  ByteCursor map(*page);
  // A 20-byte map header, of which only the first word, the descriptor count, is used; a count of
  // zero or less reads no descriptors.
  auto head = map.bytes(20);
  if (!head) return fail(head.error());
  const auto count = load_le<std::int32_t>(head->data());
  for (std::int32_t n = 0; n < count; ++n) {
    auto fixed = map.bytes(kDescriptorBytes);
    if (!fixed) return fail(fixed.error());
    const std::uint8_t* d = fixed->data();
    SectionDescriptor s;
    s.size = static_cast<std::int64_t>(load_le<std::uint64_t>(d));
    s.page_count = static_cast<std::int32_t>(load_le<std::uint32_t>(d + 8));
    s.max_page_size = load_le<std::int32_t>(d + 12);
    s.encoding = load_le<std::int32_t>(d + 20);
    s.encryption = load_le<std::int32_t>(d + 28);
    // The name occupies bytes 32 to 95 of the descriptor.
    s.name = section_name_from_field(fixed->subspan<32, 64>());
    for (std::int32_t p = 0; p < s.page_count; ++p) {
      auto entry = map.bytes(kSectionPageEntryBytes);
      if (!entry) return fail(entry.error());
      SectionPage page_entry;
      page_entry.page_id = load_le<std::int32_t>(entry->data());
      page_entry.compressed_size = load_le<std::int32_t>(entry->data() + 4);
      page_entry.data_offset = load_le<std::int64_t>(entry->data() + 8);
      // Each page inherits the section's max page size as its expanded size.
      page_entry.decompressed_size = s.max_page_size;
      s.pages.push_back(page_entry);
    }
    // A descriptor with an empty name is still read through its page entries, keeping the cursor
    // aligned for the next one, but is not kept.
    if (!s.name.empty()) header.sections.push_back(std::move(s));
  }
  reader.notifications.info(format("AC18: Read {} section descriptors from section map", header.sections.size()));
  return {};
}

std::string section_name_from_field(std::span<const std::uint8_t, 64> field) {
  // Stops at the first NUL, or after all 64 bytes when there is none.
  std::size_t n = 0;
  while (n < field.size() && field[n] != 0) ++n;
  return decode_text(TextEncoding::Utf8, field.first(n));
}

Ac18DataPageHeader unmask_ac18_data_page_header(std::span<const std::uint8_t, kAc18DataPageHeaderBytes> bytes,
                                                std::uint64_t page_file_offset) {
  // The mask depends on the page's own offset, so identical headers at different offsets store
  // different bytes.
  const std::uint32_t mask = kAc18DataPageMask ^ static_cast<std::uint32_t>(page_file_offset);
  Ac18DataPageHeader h;
  h.compressed_size = load_le<std::uint32_t>(bytes.data() + 8) ^ mask;
  const std::uint64_t low = load_le<std::uint32_t>(bytes.data() + 16) ^ mask;
  const std::uint64_t high = load_le<std::uint32_t>(bytes.data() + 20) ^ mask;
  // Two unmasked 32-bit words form the 64-bit offset: low 0x7400 and high 1 give 0x100007400.
  h.start_offset = low | (high << 32);
  return h;
}

}  // namespace quillmar
