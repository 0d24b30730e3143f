#pragma once
// The container-level values of one DWG file: the version tag, the fixed file-header fields,
// and for the paged layouts the page map and the section map. Filled while the container is
// opened, then read (never changed) by `read_section_data` for every named section.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/dwg_error.hpp"
#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct DwgReader;

// The version code (1..8) of a six-byte tag "AC10xx" or "AD10xx", 255 for anything else.
std::uint8_t parse_version_tag(std::span<const std::uint8_t> tag);

// Bounds on what a file may make the reader allocate. A page's decompressed size is bounded
// by its section's maximum page size and by this cap; a section's size by its pages.
inline constexpr std::int64_t kMaxPageBytes = 0x1000000;  // 16 MiB
// Compressed sizes of R2004-family pages outside 1..this are invalid.
inline constexpr std::uint32_t kMaxAc18CompressedPageBytes = 10'000'000;

// Where one page lies in the file.
struct PageRecord {
  std::int64_t offset = 0;  // file offset of the page (R2007: relative to the paged area)
  std::int64_t size = 0;
};

// Page number to page. Inserting a present number replaces its record.
using PageMap = std::unordered_map<std::int32_t, PageRecord>;

// One page of a section.
struct SectionPage {
  std::int64_t page_id = 0;
  std::int64_t data_offset = 0;  // where the page's bytes go in the section
  std::int64_t page_size = 0;
  std::int64_t decompressed_size = 0;
  std::int64_t compressed_size = 0;
  std::int64_t checksum = 0;
  std::int64_t crc = 0;
};

// One named section of the paged layouts.
struct SectionDescriptor {
  std::string name;
  std::vector<SectionPage> pages;  // in map order
  std::int64_t size = 0;           // total size of the section's data
  std::int64_t max_page_size = 0;
  std::int64_t encryption = 0;
  std::int64_t hash_code = 0;
  std::int64_t encoding = 0;  // R2004: 2 = pages compressed; R2007: 1 = pages stored raw
  std::int32_t page_count = 0;
};

// The sections in map order; a name is found by exact comparison, the first of a name wins.
using SectionMap = std::vector<SectionDescriptor>;

// The 272 bytes of R2007 header data: 34 little-endian 64-bit words. The `reserved_` words
// are kept and not read.
struct Ac21HeaderMetadata {
  std::uint64_t reserved_00 = 0;
  std::uint64_t reserved_08 = 0;
  std::uint64_t pages_map_crc_compressed = 0;
  std::uint64_t pages_map_correction_factor = 0;
  std::uint64_t pages_map_crc_seed = 0;
  std::uint64_t reserved_28 = 0;
  std::uint64_t reserved_30 = 0;
  std::uint64_t pages_map_offset = 0;
  std::uint64_t reserved_40 = 0;
  std::uint64_t reserved_48 = 0;
  std::uint64_t pages_map_size_compressed = 0;
  std::uint64_t pages_map_size_uncompressed = 0;
  std::uint64_t reserved_60 = 0;
  std::uint64_t reserved_68 = 0;
  std::uint64_t reserved_70 = 0;
  std::uint64_t reserved_78 = 0;
  std::uint64_t pages_map_crc_uncompressed = 0;
  std::uint64_t reserved_88 = 0;
  std::uint64_t reserved_90 = 0;
  std::uint64_t reserved_98 = 0;
  std::uint64_t reserved_a0 = 0;
  std::uint64_t sections_map_crc_uncompressed = 0;
  std::uint64_t sections_map_size_compressed = 0;
  std::uint64_t reserved_b8 = 0;
  std::uint64_t sections_map_id = 0;
  std::uint64_t sections_map_size_uncompressed = 0;
  std::uint64_t sections_map_crc_compressed = 0;
  std::uint64_t sections_map_correction_factor = 0;
  std::uint64_t sections_map_crc_seed = 0;
  std::uint64_t reserved_e8 = 0;
  std::uint64_t crc_seed = 0;
  std::uint64_t crc_seed_encoded = 0;
  std::uint64_t random_seed = 0;
  std::uint64_t header_crc64 = 0;
};

struct FileHeader {
  std::optional<Ac21HeaderMetadata> ac21_metadata;
  std::optional<std::uint64_t> ac21_header_crc;
  std::optional<std::uint64_t> ac21_unknown_key;
  std::optional<std::uint64_t> ac21_compressed_data_crc;
  std::string version_tag;  // the six tag bytes as text (lossy UTF-8)
  SectionMap sections;
  PageMap page_map;
  // R13-R2000: section name to (file offset, size).
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> ac15_locators;
  // R13-R2000: file offset of the objects region; object-map offsets count from it.
  std::int64_t ac15_objects_offset = 0;
  std::int32_t preview_address = 0;
  std::int32_t security_flags = 0;
  std::int32_t summary_info_address = 0;
  std::int32_t vba_project_address = 0;
  std::uint16_t code_page = 0;
  bool is_ac18_layout = false;  // the R2004 form of the paged layout was read
  // The container layout, numbered like the stream generations: AC12 and AC15 keep locator
  // records, AC18 and AC24 the R2004 paged form, AC21 the R2007 one.
  StreamReaderKind layout = StreamReaderKind::AC12;
  std::uint8_t maintenance_version = 0;
  std::uint8_t app_version = 0;
  std::uint8_t app_maintenance_version = 0;
};

// The reader top level calls the opened container by this name.
using DwgContainer = FileHeader;

// The first section of the name (exact, case-sensitive), or null.
const SectionDescriptor* find_section(const FileHeader& header, std::string_view name);

// A fixed-offset header field: `size` bytes at `offset`, stored by `store` (null: skipped).
struct HeaderField {
  std::uint64_t offset;
  std::uint64_t size;
  void (*store)(FileHeader&, std::span<const std::uint8_t>);
};

// Stores a little-endian field into a FileHeader member of its size.
template <class T, T FileHeader::*Member>
void store_header_field(FileHeader& header, std::span<const std::uint8_t> bytes) {
  header.*Member = load_le<T>(bytes.data());
}

// Reads the fields in order, each only when all its bytes lie inside the file; the first that
// does not fails with the end-of-data error and leaves the position at the end of the file.
// On success the position stands after the last field.
DwgResult<void> read_header_fields(DwgReader& reader, FileHeader& header, std::span<const HeaderField> fields);

// The fixed fields of the first 0x80 bytes of an R2004-or-later file. The position stands
// after the tag on entry and at 0x80 on success.
DwgResult<void> read_file_header_prefix(DwgReader& reader, FileHeader& header);

}  // namespace quillmar
