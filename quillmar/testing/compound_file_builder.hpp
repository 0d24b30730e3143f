#pragma once
// Test-only writers of OLE2 compound files, VBA containers and dir streams, and OLE property
// sets: the mirror of `parse_compound_file` and its stream readers. No GoogleTest in here, so the
// fuzz seed maker can build its seeds with them too.
//
//   CompoundFileBuilder b(CompoundFileBuilder::Options{.major_version = 4});
//   const auto vba = b.add_storage(kRootEntry, "VBA");
//   b.add_stream(vba, "dir", vba_compress(dir.bytes()));
//   BuiltCompoundFile file = b.build();   // file.bytes; entry and sector places for patching
//
// Each storage's children form a balanced sibling tree whose in-order walk is the order they
// were added in. Small streams go to the mini stream; the FAT sector numbers go to the header
// and, past `header_difat_entries`, to DIFAT sectors.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kRootEntry = 0;
inline constexpr std::uint32_t kNoSibling = 0xFFFFFFFF;

struct BuiltCompoundFile {
  Bytes bytes;
  std::uint32_t sector_size = 512;
  std::vector<std::uint32_t> fat_sectors;
  std::vector<std::uint32_t> difat_sectors;
  std::vector<std::uint32_t> directory_sectors;
  // Per entry: the first sector (regular or mini) of its stream; the root's is the mini stream.
  std::vector<std::uint32_t> start_sectors;

  // Where sector n and directory entry e begin in `bytes`.
  std::size_t sector_offset(std::uint32_t n) const { return (std::size_t{n} + 1) * sector_size; }
  std::size_t entry_offset(std::uint32_t entry) const;

  // Patches, little-endian.
  void put_u16(std::size_t at, std::uint16_t value);
  void put_u32(std::size_t at, std::uint32_t value);
  void put_u64(std::size_t at, std::uint64_t value);
  void set_links(std::uint32_t entry, std::uint32_t left, std::uint32_t right, std::uint32_t child);
  void set_stream(std::uint32_t entry, std::uint32_t start_sector, std::uint64_t size);
};

class CompoundFileBuilder {
 public:
  struct Options {
    std::uint16_t major_version = 3;  // 3: 512-byte sectors, 4: 4096-byte sectors
    std::uint16_t minor_version = 0x3E;
    std::uint16_t mini_sector_shift = 6;
    std::uint32_t mini_stream_cutoff = 4096;
    std::uint32_t transaction_signature = 0;
    std::size_t header_difat_entries = 109;  // fewer puts FAT sector numbers into DIFAT sectors
    std::string root_name = "Root Entry";
  };

  CompoundFileBuilder() : CompoundFileBuilder(Options{}) {}
  explicit CompoundFileBuilder(Options options);

  // New entries under `parent`; they return the entry number.
  std::uint32_t add_storage(std::uint32_t parent, std::string_view name);
  std::uint32_t add_stream(std::uint32_t parent, std::string_view name, Bytes bytes);
  // Sets the class id and state bits of an entry.
  void set_clsid(std::uint32_t entry, std::span<const std::uint8_t, 16> clsid, std::uint32_t state_bits = 0);

  BuiltCompoundFile build() const;

 private:
  struct Entry {
    std::u16string name;
    std::uint8_t type = 0;
    std::uint32_t parent = 0;
    std::vector<std::uint32_t> children;
    Bytes bytes;
    std::uint8_t clsid[16] = {};
    std::uint32_t state_bits = 0;
  };
  Options options_;
  std::vector<Entry> entries_;
};

// ---- VBA ------------------------------------------------------------------------------------

// A compressed container: 0x01, then chunks written one by one.
class VbaContainerWriter {
 public:
  VbaContainerWriter();
  // A chunk whose data is stored as it is (1 to 4096 bytes).
  VbaContainerWriter& raw_chunk(std::span<const std::uint8_t> data);
  // A compressed chunk of literal tokens only (at most 3584 bytes, so the chunk fits).
  VbaContainerWriter& literal_chunk(std::span<const std::uint8_t> data);
  // A compressed chunk of raw token bytes (flag bytes and tokens as given).
  VbaContainerWriter& token_chunk(std::span<const std::uint8_t> tokens);
  // Six bytes that expand to 4096 copies of `byte`: a literal and one copy token.
  VbaContainerWriter& bomb_chunk(std::uint8_t byte);
  VbaContainerWriter& raw_bytes(std::span<const std::uint8_t> bytes);
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// The bytes as a container of literal chunks.
Bytes vba_compress(std::span<const std::uint8_t> bytes);
Bytes vba_compress(std::string_view text);

// A dir stream before compression: records of an id, a 32-bit size and the data.
class VbaDirWriter {
 public:
  VbaDirWriter& record(std::uint16_t id, std::span<const std::uint8_t> data);
  VbaDirWriter& text(std::uint16_t id, std::string_view bytes);  // the bytes as they are
  VbaDirWriter& utf16(std::uint16_t id, std::u16string_view text);
  VbaDirWriter& u16(std::uint16_t id, std::uint16_t value);
  VbaDirWriter& u32(std::uint16_t id, std::uint32_t value);
  VbaDirWriter& flag(std::uint16_t id);
  // The version record: size 4, then a 32-bit major and a 16-bit minor.
  VbaDirWriter& version(std::uint32_t major, std::uint16_t minor);
  // A module: name (25), stream name (26 with 50 in UTF-16), offset (49), then the terminator.
  VbaDirWriter& module(std::string_view name, std::string_view stream_name, std::uint32_t text_offset);
  VbaDirWriter& raw_bytes(std::span<const std::uint8_t> bytes);
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

struct VbaModuleSpec {
  std::string name;         // in the project's code page
  std::string stream_name;  // ASCII
  Bytes performance_cache;  // the bytes in front of the compressed source
  std::string source;       // in the project's code page
};

// A "VBA" storage under `parent` with its dir stream (code page record when `code_page` is not
// 0) and one stream per module. Returns the storage's entry.
std::uint32_t add_vba_project(CompoundFileBuilder& builder, std::uint32_t parent, std::uint16_t code_page,
                              const std::vector<VbaModuleSpec>& modules);

// ---- Property sets --------------------------------------------------------------------------

// A typed value: the 32-bit variant type, then the data as given.
Bytes property_value(std::uint32_t type, std::span<const std::uint8_t> data);
Bytes property_i2(std::int16_t value);
Bytes property_lpstr(std::span<const std::uint8_t> bytes);  // count = the bytes' size
Bytes property_lpstr(std::string_view bytes);

struct PropertySpec {
  std::uint32_t id = 0;
  Bytes value;  // a typed value (or a dictionary for id 0)
};

// A property-set stream with one section per list.
Bytes property_set_stream(const std::vector<std::vector<PropertySpec>>& sections);

}  // namespace testing_support
