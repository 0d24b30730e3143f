#pragma once
// A named section's bytes, whatever the file's layout: a slice of the file (R13-R2000), pages
// unmasked and expanded (R2004 family), or pages de-interleaved and expanded (R2007). Pages are
// decoded on the shared worker pool and merged in page order on the calling thread.

#include <cstdint>
#include <optional>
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
  enum class Kind { Encoded, Raw, Failed } kind = Kind::Failed;
  std::int64_t page_id = 0;
  std::int64_t fill_size = 0;          // zeros that stand for the page when it is skipped
  std::span<const std::uint8_t> bytes;  // Encoded: coded bytes (may be cut short); Raw: the page
  PageGeometry geometry;                // Encoded
  std::int64_t compressed_size = 0;     // Encoded
  std::int64_t decompressed_size = 0;   // Encoded
  bool past_end = false;                // Encoded: some coded bytes lie past the end of the file
  std::string failure;                  // Failed
};

// A decoded page stands in the section as its bytes followed by zeros up to its size: an
// expanded page whose opcodes produce less than its decompressed size, or a skipped page, which
// has no bytes.
struct Ac21PageResult {
  std::int64_t page_id = 0;
  std::uint64_t size = 0;
  std::vector<std::uint8_t> bytes;  // what the page's data describe
  bool in_file = true;              // false: decoded from bytes past the end of the file
  std::optional<std::string> failure;
};

void decode_ac21_pages_parallel(std::span<const Ac21PageItem> items, std::span<Ac21PageResult> results);

}  // namespace quillmar
