/*
 * Reads the R2007 container's metadata words, page map and section map. parse_ac21_header_metadata
 * fills Ac21HeaderMetadata from 34 little-endian words. read_ac21_page_map reads the page map
 * system page at the offset those words give and fills header.page_map with each page's running
 * offset and size. read_ac21_section_map looks up the section map's page in that map, so it must
 * run after the page map is read. Both maps come through read_ac21_system_page, which bounds the
 * sizes, takes the coded bytes at the offset plus 0x480, moves reader.position past the page and
 * hands the bytes to the Reed-Solomon decoder.
 */
#include "io/dwg/ac21_maps.hpp"

#include <algorithm>
#include <limits>

#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "io/dwg/reed_solomon.hpp"
#include "util/format.hpp"
#include "io/dxf/text_decoding.hpp"

namespace quillmar {
namespace {

// Each page map entry is a signed 64-bit size followed by a signed 64-bit page id.
constexpr std::size_t kPageMapEntryBytes = 16;
// A section descriptor holds size, max page size, encryption, hash code, name length, an unread
// word at 40, encoding and a page count whose upper four bytes are not read; its name bytes follow
// it.
constexpr std::size_t kDescriptorBytes = 64;
// Seven signed 64-bit words per page record; the records follow a descriptor and its name.
constexpr std::size_t kPageRecordBytes = 56;

// The metadata words in file order.
constexpr std::uint64_t Ac21HeaderMetadata::*kMetadataWords[] = {
    &Ac21HeaderMetadata::reserved_00,
    &Ac21HeaderMetadata::reserved_08,
    &Ac21HeaderMetadata::pages_map_crc_compressed,
    &Ac21HeaderMetadata::pages_map_correction_factor,
    &Ac21HeaderMetadata::pages_map_crc_seed,
    &Ac21HeaderMetadata::reserved_28,
    &Ac21HeaderMetadata::reserved_30,
    &Ac21HeaderMetadata::pages_map_offset,
    &Ac21HeaderMetadata::reserved_40,
    &Ac21HeaderMetadata::reserved_48,
    &Ac21HeaderMetadata::pages_map_size_compressed,
    &Ac21HeaderMetadata::pages_map_size_uncompressed,
    &Ac21HeaderMetadata::reserved_60,
    &Ac21HeaderMetadata::reserved_68,
    &Ac21HeaderMetadata::reserved_70,
    &Ac21HeaderMetadata::reserved_78,
    &Ac21HeaderMetadata::pages_map_crc_uncompressed,
    &Ac21HeaderMetadata::reserved_88,
    &Ac21HeaderMetadata::reserved_90,
    &Ac21HeaderMetadata::reserved_98,
    &Ac21HeaderMetadata::reserved_a0,
    &Ac21HeaderMetadata::sections_map_crc_uncompressed,
    &Ac21HeaderMetadata::sections_map_size_compressed,
    &Ac21HeaderMetadata::reserved_b8,
    &Ac21HeaderMetadata::sections_map_id,
    &Ac21HeaderMetadata::sections_map_size_uncompressed,
    &Ac21HeaderMetadata::sections_map_crc_compressed,
    &Ac21HeaderMetadata::sections_map_correction_factor,
    &Ac21HeaderMetadata::sections_map_crc_seed,
    &Ac21HeaderMetadata::reserved_e8,
    &Ac21HeaderMetadata::crc_seed,
    &Ac21HeaderMetadata::crc_seed_encoded,
    &Ac21HeaderMetadata::random_seed,
    &Ac21HeaderMetadata::header_crc64,
};
// 34 words of 8 bytes fill the 0x110 bytes exactly, so adding or dropping a table entry stops the
// build.
static_assert(std::size(kMetadataWords) * 8 == kAc21MetadataBytes);

}  // namespace

DwgResult<Ac21HeaderMetadata> parse_ac21_header_metadata(std::span<const std::uint8_t> buffer) {
  if (buffer.size() < kAc21MetadataBytes) {
    return fail(DwgError::invalid_file_format(
        format("AC1021 metadata buffer too small: {} bytes, expected at least 0x110 (272)", buffer.size())));
  }
  Ac21HeaderMetadata m;
  // Word i sits at byte 8*i, so the table order is the file order; for example the eighth entry,
  // pages_map_offset, loads from 0x38. Bytes past 0x110 are ignored.
  for (std::size_t i = 0; i < std::size(kMetadataWords); ++i) m.*kMetadataWords[i] = load_le<std::uint64_t>(&buffer[8 * i]);
  return m;
}

DwgResult<std::vector<std::uint8_t>> read_ac21_system_page(DwgReader& reader, std::int64_t page_offset,
                                                           std::uint64_t compressed_size,
                                                           std::uint64_t decompressed_size, std::uint64_t factor) {
  // The geometry supplies the decoded total, the codeword count, the data extent the read needs
  // and the buffer size the position moves past.
  auto geometry = compute_page_buffer_size(compressed_size, factor, kRsSystemPageDataBytes);
  if (!geometry) return fail(geometry.error());
  // The sizes come from the file: refuse to allocate for more than one page can hold.
  if (decompressed_size > static_cast<std::uint64_t>(kMaxPageBytes) ||
      geometry->total > static_cast<std::uint64_t>(kMaxPageBytes)) {
    return fail(DwgError::invalid_file_format(format("Invalid AC1021 system page size: compressed={}, decompressed={}",
                                                     compressed_size, decompressed_size)));
  }
  // Checked before the offset is turned unsigned and added to 0x480.
  if (page_offset < 0) {
    return fail(DwgError::invalid_file_format(format("Invalid AC1021 system page offset: {}", page_offset)));
  }
  // A page cut by the end of the file fails a strict read; a failsafe read takes the missing
  // coded bytes as zeros and says so.
  const std::uint64_t size = reader.data.size();
  const std::uint64_t at = static_cast<std::uint64_t>(page_offset) + kAc21PagedAreaOffset;
  // Bytes left from the page start to the end of the file, or 0 when the page starts at or past
  // the end, so the subtraction never wraps.
  const std::uint64_t available = at < size ? size - at : 0;
  // Only the data extent must be present: the past-the-end test cuts the file right after the data
  // bytes and still decodes, so missing trailing parity is no shortfall.
  if (available < geometry->data_extent) {
    if (!reader.failsafe) {
      // Leaves the reader at the end of the file before failing, as ByteCursor does on end of
      // data.
      reader.position = size;
      return fail(DwgError::end_of_data());
    }
    reader.notifications.error(format(
        "Failsafe: system page at {:#X} lies past the end of the file; its missing bytes read as zeros", at));
  }
  std::span<const std::uint8_t> coded;
  // With nothing available the span stays empty; otherwise it holds at most the data extent, and
  // the failsafe test shows the bytes beyond a short span decoding as zeros.
  if (available > 0) coded = std::span(reader.data).subspan(at, std::min(available, geometry->data_extent));
  // Moves past the whole coded buffer, parity included, but never beyond the end of the file.
  reader.position = std::min(size, at + std::min(available, geometry->buffer_size));
  return decode_rs_interleaved_page(coded, geometry->total, geometry->codeword_count, kRsSystemPageDataBytes,
                                    static_cast<std::int64_t>(compressed_size),
                                    static_cast<std::int64_t>(decompressed_size));
}

DwgResult<void> read_ac21_page_map(DwgReader& reader, FileHeader& header, const Ac21HeaderMetadata& metadata) {
  auto page = read_ac21_system_page(reader, static_cast<std::int64_t>(metadata.pages_map_offset),
                                    metadata.pages_map_size_compressed, metadata.pages_map_size_uncompressed,
                                    metadata.pages_map_correction_factor);
  if (!page) return fail(page.error());
  // Pages lie back to back: each entry's offset is the sum of the sizes before it, so entries of
  // 0x7400 and 0x400 give offsets 0 and 0x7400.
  std::int64_t running = 0;
  for (std::size_t at = 0; at < page->size(); at += kPageMapEntryBytes) {
    // A trailing piece shorter than an entry fails instead of being ignored.
    if (page->size() - at < kPageMapEntryBytes) return fail(DwgError::end_of_data());
    const auto size = load_le<std::int64_t>(page->data() + at);
    const auto id = load_le<std::int64_t>(page->data() + at + 8);
    // An all-zero entry ends the map; entries after it are never read.
    if (size == 0 && id == 0) break;
    // Negating the minimum value overflows, so it is rejected before the absolute value is taken.
    if (id == std::numeric_limits<std::int64_t>::min()) {
      return fail(DwgError::invalid_file_format(format("AC1021 page map entry out of range: id {}", id)));
    }
    // The sign is dropped and only the low 32 bits of the absolute value are kept, so ids -2 and 2
    // name the same page.
    const auto number = static_cast<std::int32_t>(static_cast<std::uint32_t>(id < 0 ? -id : id));
    // Stored before the overflow check below; a repeated number replaces the earlier record while
    // the running offset still grows.
    header.page_map[number] = PageRecord{running, size};
    if (__builtin_add_overflow(running, size, &running)) {
      return fail(DwgError::invalid_file_format(format("AC1021 page map offsets overflow at page {}", number)));
    }
  }
  // Counts the entries in the map, so a repeated number counts once.
  reader.notifications.info(format("AC1021: Read {} page records from page map", header.page_map.size()));
  return {};
}

DwgResult<void> read_ac21_section_map(DwgReader& reader, FileHeader& header, const Ac21HeaderMetadata& metadata) {
  // Only the low 32 bits of the id are used, so 0x1_00000003 looks up page 3.
  const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(metadata.sections_map_id));
  auto record = header.page_map.find(id);
  if (record == header.page_map.end()) {
    return fail(DwgError::invalid_file_format(format("Section map page ID {} not found in page records", id)));
  }
  // The page map offset is relative to the paged area; read_ac21_system_page adds 0x480.
  auto page = read_ac21_system_page(reader, record->second.offset, metadata.sections_map_size_compressed,
                                    metadata.sections_map_size_uncompressed,
                                    metadata.sections_map_correction_factor);
  if (!page) return fail(page.error());
  ByteCursor map(*page);
  // Loops only while a whole descriptor is left, so the bytes() result below cannot fail.
  while (map.remaining() > kDescriptorBytes - 1) {
    const std::uint8_t* d = map.bytes(kDescriptorBytes)->data();
    SectionDescriptor s;
    s.size = load_le<std::int64_t>(d);
    s.max_page_size = load_le<std::int64_t>(d + 8);
    s.encryption = load_le<std::int64_t>(d + 16);
    s.hash_code = load_le<std::int64_t>(d + 24);
    const auto name_length = load_le<std::int64_t>(d + 32);
    s.encoding = load_le<std::int64_t>(d + 48);
    // Only the low 32 bits of the count word are read.
    s.page_count = static_cast<std::int32_t>(load_le<std::uint32_t>(d + 56));
    // A zero or negative name length reads no name, and the descriptor is dropped at the end.
    if (name_length > 0) {
      // A name reaching past the data ends the map; what was read so far stands.
      if (static_cast<std::uint64_t>(name_length) > map.remaining()) break;
      auto bytes = *map.bytes(static_cast<std::uint64_t>(name_length));
      std::string name = decode_utf16le(bytes.first(bytes.size() & ~std::size_t{1}));  // an odd last byte is ignored
      while (!name.empty() && name.back() == '\0') name.pop_back();
      s.name = std::move(name);
    }
    // Reads at most page_count records and stops early when fewer than 56 bytes remain; page_count
    // keeps the declared value even then, and a negative count reads none.
    for (std::int32_t p = 0; p < s.page_count && map.has(kPageRecordBytes); ++p) {
      const std::uint8_t* r = map.bytes(kPageRecordBytes)->data();
      SectionPage sp;
      sp.data_offset = load_le<std::int64_t>(r);
      sp.page_size = load_le<std::int64_t>(r + 8);
      sp.page_id = load_le<std::int64_t>(r + 16);
      sp.decompressed_size = load_le<std::int64_t>(r + 24);
      sp.compressed_size = load_le<std::int64_t>(r + 32);
      sp.checksum = load_le<std::int64_t>(r + 40);
      sp.crc = load_le<std::int64_t>(r + 48);
      reader.notifications.info(
          format("  Section '{}' page {}: CRC={:#018X}, Checksum={:#018X}, CompSize={}, DecompSize={}", s.name,
                 sp.page_id, static_cast<std::uint64_t>(sp.crc), static_cast<std::uint64_t>(sp.checksum),
                 sp.compressed_size, sp.decompressed_size));
      s.pages.push_back(sp);
    }
    // Unnamed descriptors are still read with their pages so the next descriptor starts at the
    // right byte, but they are not kept.
    if (name_length > 0) header.sections.push_back(std::move(s));
  }
  // Counts every section in the header, including any appended before this call.
  reader.notifications.info(format("AC1021: Read {} section descriptors from section map", header.sections.size()));
  return {};
}

}  // namespace quillmar
