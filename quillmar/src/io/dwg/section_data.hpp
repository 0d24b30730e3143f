#pragma once
// A named section's bytes, whatever the file's layout: a slice of the file (R13-R2000), pages
// unmasked and expanded (R2004 family), or pages de-interleaved and expanded (R2007). Pages are
// decoded on the shared worker pool and merged in page order on the calling thread.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/dwg_error.hpp"
#include "io/dwg/file_header.hpp"
#include "io/dwg/reed_solomon.hpp"

namespace quillmar {

struct DwgReader;

// The section's bytes or the error that made them unreadable. Notifications go to the reader;
// with the environment variable PERF set, a timing line goes to standard error.
DwgResult<std::vector<std::uint8_t>> read_section_data(DwgReader& reader, std::string_view name,
                                                       const FileHeader& header);

// One R2004-family data page to decode: its number, its place in the section, its bytes in the
// file and how many bytes of it the section can use.
struct Ac18PageItem {
  std::int32_t page_id = 0;
  std::uint64_t start_offset = 0;
  std::span<const std::uint8_t> bytes;
  std::size_t expected_size = 0;
};

struct Ac18PageResult {
  std::int32_t page_id = 0;
  std::uint64_t start_offset = 0;
  std::vector<std::uint8_t> bytes;
};

// Decodes a contiguous run of items into the results at the same indices: expanded to at most
// the item's expected size when `compressed`, else copied.
void decompress_ac18_pages_parallel(std::span<const Ac18PageItem> items, std::span<Ac18PageResult> results,
                                    bool compressed);

// One R2007 data page to decode.
struct Ac21PageItem {
  // Absent: a coded page none of whose bytes lie in the file; it stands as zeros, undecoded.
  enum class Kind { Encoded, Raw, Failed, Absent } kind = Kind::Failed;
  std::int64_t page_id = 0;
  std::int64_t fill_size = 0;          // the bytes a coded page, or zeros for a skipped one, stand for
  std::span<const std::uint8_t> bytes;  // Encoded: coded bytes (may be cut short); Raw: the page
  PageGeometry geometry;                // Encoded
  std::int64_t compressed_size = 0;     // Encoded
  std::int64_t decompressed_size = 0;   // Encoded
  bool past_end = false;                // Encoded, Absent: some coded bytes lie past the end of the file
  std::string failure;                  // Failed
};

// What a page's data describe: an expanded page whose opcodes produce less than its
// decompressed size stands in the section as these bytes followed by zeros.
struct Ac21PageResult {
  std::int64_t page_id = 0;
  std::vector<std::uint8_t> bytes;
};

// Every page of an R2007 section found in the file, in map order, before any is decoded. A page
// that cannot be read fails in strict mode as `read_section_data` says, and is Failed in failsafe
// mode; a coded page with none of its bytes in the file is Absent. Notifications are the
// caller's to write.
DwgResult<std::vector<Ac21PageItem>> locate_ac21_pages(DwgReader& reader, const SectionDescriptor& section,
                                                       const PageMap& page_map);

void decode_ac21_pages_parallel(std::span<const Ac21PageItem> items, std::span<Ac21PageResult> results);

}  // namespace quillmar
