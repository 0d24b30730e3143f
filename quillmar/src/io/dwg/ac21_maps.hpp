#pragma once
// The R2007 container (AC1021): the header data, and the page map and section map, both
// Reed-Solomon coded system pages.

#include <cstdint>
#include <span>
#include <vector>

#include "document/dwg_error.hpp"
#include "io/dwg/file_header.hpp"

namespace quillmar {

struct DwgReader;

inline constexpr std::uint64_t kAc21HeaderBlockOffset = 0x80;
// Page offsets of the page map count from here.
inline constexpr std::uint64_t kAc21PagedAreaOffset = 0x480;
inline constexpr std::size_t kAc21MetadataBytes = 0x110;
// The header block holds this many bytes of compressed header data, after its 32-byte head.
inline constexpr std::size_t kAc21HeaderDataStart = 32;

// The 34 words of the header data; fewer than 272 bytes fail with InvalidFileFormat.
DwgResult<Ac21HeaderMetadata> parse_ac21_header_metadata(std::span<const std::uint8_t> buffer);

// Reads and decodes a system page (k = 239) that lies at `page_offset` + 0x480. A page cut by
// the end of the file fails with the end-of-data error, except in failsafe mode, where the
// missing bytes read as zeros (with an Error notification). A geometry out of range, a size
// over the page bound or a negative offset fail with InvalidFileFormat.
DwgResult<std::vector<std::uint8_t>> read_ac21_system_page(DwgReader& reader, std::int64_t page_offset,
                                                           std::uint64_t compressed_size,
                                                           std::uint64_t decompressed_size, std::uint64_t factor);

// Reads the page map into `header.page_map`.
DwgResult<void> read_ac21_page_map(DwgReader& reader, FileHeader& header, const Ac21HeaderMetadata& metadata);

// Reads the section map and appends its named descriptors to `header.sections`.
DwgResult<void> read_ac21_section_map(DwgReader& reader, FileHeader& header, const Ac21HeaderMetadata& metadata);

}  // namespace quillmar
