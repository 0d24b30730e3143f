#pragma once
// VBA projects stored in compound files: the compressed container format of their streams, the
// "dir" stream that describes the project and its modules, and the modules' source texts.
//
// Nothing here fails with an error: a stream that does not decompress or parse gives no result,
// and the storage walk keeps it as plain bytes. Every decompression of one compound file draws
// on one budget of output bytes, so that a few bytes of copy tokens (6 bytes can expand to 4096)
// cannot grow into gigabytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "compound_file/indexed_chunk.hpp"

namespace quillmar {

// The most bytes all decompressions of one compound file may produce together.
inline constexpr std::uint64_t kMaxVbaDecompressedBytes = std::uint64_t{64} << 20;
// A dir stream of more records does not parse (a real project has a few dozen per module).
inline constexpr std::size_t kMaxVbaDirRecords = 100000;

struct VbaDecompressionBudget {
  std::uint64_t bytes_left = kMaxVbaDecompressedBytes;
};

struct DirValue {
  struct Flag {
    friend bool operator==(const Flag&, const Flag&) = default;
  };
  struct U16 {
    std::uint16_t value = 0;
    friend bool operator==(const U16&, const U16&) = default;
  };
  struct U32 {
    std::uint32_t value = 0;
    friend bool operator==(const U32&, const U32&) = default;
  };
  struct Version {
    std::uint32_t major = 0;
    std::uint16_t minor = 0;
    friend bool operator==(const Version&, const Version&) = default;
  };
  // An 8-bit text in the project's code page, and its bytes.
  struct Text {
    std::string text;
    std::vector<IndexedChunk> bytes;
    friend bool operator==(const Text&, const Text&) = default;
  };
  // A UTF-16LE text, and its bytes.
  struct UnicodeText {
    std::string text;
    std::vector<IndexedChunk> bytes;
    friend bool operator==(const UnicodeText&, const UnicodeText&) = default;
  };
  struct Raw {
    std::vector<IndexedChunk> bytes;
    friend bool operator==(const Raw&, const Raw&) = default;
  };

  std::variant<Flag, U16, U32, Version, Text, UnicodeText, Raw> value;
  friend bool operator==(const DirValue&, const DirValue&) = default;
};

struct DirRecord {
  std::uint16_t id = 0;
  DirValue value;
  std::uint16_t code_page = 1252;  // the project's
  friend bool operator==(const DirRecord&, const DirRecord&) = default;
};

struct VbaDirStream {
  std::vector<DirRecord> records;  // in stream order
  std::vector<DirRecord> initial_records;
  std::vector<IndexedChunk> decompressed;
  std::uint16_t code_page = 1252;  // of the first PROJECTCODEPAGE record (id 3), else 1252
  std::uint16_t initial_code_page = 1252;
  friend bool operator==(const VbaDirStream&, const VbaDirStream&) = default;
};

// One module as the dir stream lists it.
struct VbaModuleInfo {
  std::string name;
  std::string stream_name;
  std::uint32_t text_offset = 0;  // where the compressed source starts in the module's stream
  std::uint16_t code_page = 1252;
  friend bool operator==(const VbaModuleInfo&, const VbaModuleInfo&) = default;
};

struct VbaModuleSource {
  std::vector<IndexedChunk> performance_cache;  // the stream's bytes before the text offset
  std::string source;
  std::string initial_source;
  std::vector<IndexedChunk> compressed_source;  // the stream's bytes from the text offset on
  std::uint32_t text_offset = 0;
  std::uint32_t initial_text_offset = 0;
  std::uint16_t code_page = 1252;
  std::uint16_t initial_code_page = 1252;
  friend bool operator==(const VbaModuleSource&, const VbaModuleSource&) = default;
};

// The bytes of a compressed container (a 0x01 byte, then chunks of at most 4096 bytes each),
// or none when the container is malformed or the budget runs out. The bytes produced are drawn
// from the budget, also when the decompression fails later.
std::optional<std::vector<std::uint8_t>> decompress_vba_container(std::span<const std::uint8_t> bytes,
                                                                  VbaDecompressionBudget& budget);

// The records of a compressed dir stream; none when it does not decompress, a record does not
// fit, or it holds more than kMaxVbaDirRecords records.
std::optional<VbaDirStream> parse_vba_dir_stream(std::span<const std::uint8_t> compressed,
                                                 VbaDecompressionBudget& budget);

// The modules the dir stream lists, in order: one per module terminator (id 43) after a stream
// name.
std::vector<VbaModuleInfo> build_vba_modules(const VbaDirStream& dir);

// The module's source from its stream; none when the text offset lies past the stream or the
// source does not decompress.
std::optional<VbaModuleSource> read_vba_module_source(std::span<const std::uint8_t> stream,
                                                      const VbaModuleInfo& module, VbaDecompressionBudget& budget);

}  // namespace quillmar
