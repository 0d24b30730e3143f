#pragma once
// The R2004-family container (AC1018, and AC1024 to AC1032): the scrambled header after the
// fixed prefix, the page map and the section map system pages, and the masked header in front
// of every data page.

#include <cstdint>
#include <span>
#include <string>

#include "document/dwg_error.hpp"
#include "io/dwg/file_header.hpp"

namespace quillmar {

struct DwgReader;

inline constexpr std::size_t kAc18InnerHeaderOffset = 0x80;
inline constexpr std::size_t kAc18InnerHeaderBytes = 0x6C;

// XORs the block in place with the format's fixed pseudo-random byte stream.
void descramble_ac18_file_header(std::span<std::uint8_t, kAc18InnerHeaderBytes> block);

// Reads the page map system page at `file_offset` into `header.page_map`.
DwgResult<void> read_ac18_page_map(DwgReader& reader, FileHeader& header, std::uint64_t file_offset);

// Reads the section map system page (page `section_map_id` of the page map) and appends its
// named descriptors to `header.sections`.
DwgResult<void> read_ac18_section_map(DwgReader& reader, FileHeader& header, std::uint32_t section_map_id);

// The bytes of a 64-byte name field up to the first NUL, as lossy UTF-8 text.
std::string section_name_from_field(std::span<const std::uint8_t, 64> field);

// The 32-byte header of a data page, unmasked: its words are XOR-ed with this mask XOR the
// low 32 bits of the page's file offset. (The value is the one real files use: the first page
// of every R2004-family fixture, at 0x100, unmasks to a data size of its page size less 32.)
inline constexpr std::uint32_t kAc18DataPageMask = 0x4164536B;
inline constexpr std::size_t kAc18DataPageHeaderBytes = 32;

struct Ac18DataPageHeader {
  std::uint32_t compressed_size = 0;
  std::uint64_t start_offset = 0;  // where the page's data go in the section
};

Ac18DataPageHeader unmask_ac18_data_page_header(std::span<const std::uint8_t, kAc18DataPageHeaderBytes> bytes,
                                                std::uint64_t page_file_offset);

}  // namespace quillmar
