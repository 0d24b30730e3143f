/*
 * Builds compound-file (OLE structured storage) images for tests, along with the VBA project
 * streams and property-set streams that go inside them. `CompoundFileBuilder` collects a root,
 * storages and streams as numbered entries, and `build` lays them out: large streams in regular
 * sectors, small ones packed into the mini stream, then the mini FAT, the directory, and finally
 * FAT and DIFAT sectors sized to cover themselves. The returned `BuiltCompoundFile` records where
 * the directory, FAT and DIFAT sectors and each stream landed, and its setters rewrite directory
 * fields in place so a test can damage an image after it is built. The VBA writers produce
 * compressed containers and dir records, and `add_vba_project` puts them into a builder.
 */
#include "compound_file_builder.hpp"

#include <algorithm>
#include <stdexcept>

namespace testing_support {

namespace {

// Sector-chain markers and the size of a directory entry in bytes.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kFatMarker = 0xFFFFFFFD;
constexpr std::uint32_t kDifatMarker = 0xFFFFFFFC;
constexpr std::size_t kEntrySize = 128;

// Writes `value` little-endian and grows the buffer with zero bytes if needed; put(b, 4, 0x0102,
// 2) sets b[4] = 0x02 and b[5] = 0x01.
void put(Bytes& bytes, std::size_t at, std::uint64_t value, int size) {
  if (bytes.size() < at + size) bytes.resize(at + size);
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void append(Bytes& bytes, std::uint64_t value, int size) { put(bytes, bytes.size(), value, size); }

// Rounds up: ceil_div(1000, 512) is 2.
std::size_t ceil_div(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

// Each char becomes one UTF-16 code unit as it is, with no decoding.
std::u16string widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

// With 512-byte sectors a sector holds 4 entries, so entry 5 lies 128 bytes into the second
// directory sector; `at` throws for an entry past the directory's sectors.
std::size_t BuiltCompoundFile::entry_offset(std::uint32_t entry) const {
  const std::size_t per_sector = sector_size / kEntrySize;
  return sector_offset(directory_sectors.at(entry / per_sector)) + (entry % per_sector) * kEntrySize;
}

void BuiltCompoundFile::put_u16(std::size_t at, std::uint16_t value) { put(bytes, at, value, 2); }
void BuiltCompoundFile::put_u32(std::size_t at, std::uint32_t value) { put(bytes, at, value, 4); }
void BuiltCompoundFile::put_u64(std::size_t at, std::uint64_t value) { put(bytes, at, value, 8); }

// Offsets 68, 72 and 76 are the left, right and child links, the same places `build` writes them.
void BuiltCompoundFile::set_links(std::uint32_t entry, std::uint32_t left, std::uint32_t right, std::uint32_t child) {
  const std::size_t at = entry_offset(entry);
  put_u32(at + 68, left);
  put_u32(at + 72, right);
  put_u32(at + 76, child);
}

// Offset 116 holds the starting sector and 120 the 8-byte stream size, as `build` writes them.
void BuiltCompoundFile::set_stream(std::uint32_t entry, std::uint32_t start_sector, std::uint64_t size) {
  const std::size_t at = entry_offset(entry);
  put_u32(at + 116, start_sector);
  put_u64(at + 120, size);
}

// The root is always entry 0 (type 5); storages are type 1 and streams type 2, and the numbers
// returned are indexes into `entries_` that serve as parents for later calls.
CompoundFileBuilder::CompoundFileBuilder(Options options) : options_(std::move(options)) {
  Entry root;
  root.name = widen(options_.root_name);
  root.type = 5;
  entries_.push_back(std::move(root));
}

std::uint32_t CompoundFileBuilder::add_storage(std::uint32_t parent, std::string_view name) {
  const auto number = static_cast<std::uint32_t>(entries_.size());
  Entry entry;
  entry.name = widen(name);
  entry.type = 1;
  entry.parent = parent;
  entries_.push_back(std::move(entry));
  // The parent must already exist (`at` throws otherwise); children keep the order they were added
  // in, and `build` shapes the sibling tree from that order.
  entries_.at(parent).children.push_back(number);
  return number;
}

std::uint32_t CompoundFileBuilder::add_stream(std::uint32_t parent, std::string_view name, Bytes bytes) {
  const auto number = static_cast<std::uint32_t>(entries_.size());
  Entry entry;
  entry.name = widen(name);
  entry.type = 2;
  entry.parent = parent;
  entry.bytes = std::move(bytes);
  entries_.push_back(std::move(entry));
  entries_.at(parent).children.push_back(number);
  return number;
}

void CompoundFileBuilder::set_clsid(std::uint32_t entry, std::span<const std::uint8_t, 16> clsid,
                                    std::uint32_t state_bits) {
  std::copy(clsid.begin(), clsid.end(), entries_.at(entry).clsid);
  entries_.at(entry).state_bits = state_bits;
}

BuiltCompoundFile CompoundFileBuilder::build() const {
  const bool v4 = options_.major_version >= 4;
  // Version 4 uses 4096-byte sectors and version 3 uses 512; each FAT sector holds ss / 4
  // four-byte entries.
  const std::uint32_t ss = v4 ? 4096 : 512;
  const std::uint32_t per_sector = ss / 4;
  const std::size_t mini_ss = std::size_t{1} << options_.mini_sector_shift;
  BuiltCompoundFile out;
  out.sector_size = ss;
  // Entries that get no sectors (storages, empty streams) keep the end-of-chain start.
  out.start_sectors.assign(entries_.size(), kEndOfChain);

  // Regular sectors: streams at or above the cutoff, the mini stream, the mini FAT, the
  // directory, then the FAT and DIFAT sectors.
  std::vector<std::uint32_t> fat;
  std::vector<const Bytes*> sector_data;  // the bytes each data sector is cut from
  std::vector<std::size_t> sector_from;
  // Sector numbers are FAT indexes, so a chain is a run of consecutive sectors: 1000 bytes at 512
  // get sectors n and n+1 with FAT entries n+1 and end-of-chain. The stored pointers must stay
  // valid until the copy loop runs; every buffer passed in lives until then.
  const auto allocate = [&](const Bytes& bytes) -> std::uint32_t {
    if (bytes.empty()) return kEndOfChain;
    const auto first = static_cast<std::uint32_t>(fat.size());
    const std::size_t count = ceil_div(bytes.size(), ss);
    for (std::size_t k = 0; k < count; ++k) {
      fat.push_back(k + 1 < count ? static_cast<std::uint32_t>(fat.size() + 1) : kEndOfChain);
      sector_data.push_back(&bytes);
      sector_from.push_back(k * ss);
    }
    return first;
  };

  Bytes mini_stream;
  std::vector<std::uint32_t> mini_fat;
  for (std::size_t e = 1; e < entries_.size(); ++e) {
    const Entry& entry = entries_[e];
    if (entry.type != 2) continue;
    // A stream at or above the cutoff gets regular sectors; a smaller non-empty one goes into the
    // mini stream.
    if (entry.bytes.size() >= options_.mini_stream_cutoff) {
      out.start_sectors[e] = allocate(entry.bytes);
    } else if (!entry.bytes.empty()) {
      const auto first = static_cast<std::uint32_t>(mini_fat.size());
      const std::size_t count = ceil_div(entry.bytes.size(), mini_ss);
      for (std::size_t k = 0; k < count; ++k) {
        mini_fat.push_back(k + 1 < count ? static_cast<std::uint32_t>(mini_fat.size() + 1) : kEndOfChain);
      }
      out.start_sectors[e] = first;
      mini_stream.insert(mini_stream.end(), entry.bytes.begin(), entry.bytes.end());
      // Padding to whole mini sectors makes the next stream start on a mini-sector boundary: 100
      // bytes with 64-byte mini sectors take 2 mini sectors, or 128 bytes.
      mini_stream.resize(mini_fat.size() * mini_ss, 0);
    }
  }
  // The mini stream is stored as the root entry's own stream, in regular sectors.
  out.start_sectors[0] = allocate(mini_stream);

  Bytes mini_fat_bytes;
  for (const std::uint32_t next : mini_fat) append(mini_fat_bytes, next, 4);
  const std::uint32_t mini_fat_start = allocate(mini_fat_bytes);
  const std::size_t mini_fat_sectors = ceil_div(mini_fat_bytes.size(), ss);

  // The directory: each storage's children as a balanced sibling tree.
  const std::size_t entry_slots = ceil_div(entries_.size(), ss / kEntrySize) * (ss / kEntrySize);
  Bytes directory(entry_slots * kEntrySize, 0);
  for (std::size_t e = 0; e < entry_slots; ++e) {
    put(directory, e * kEntrySize + 68, kNoSibling, 4);
    put(directory, e * kEntrySize + 72, kNoSibling, 4);
    put(directory, e * kEntrySize + 76, kNoSibling, 4);
  }
  // Takes the middle child of a range as the node, with the lower half as its left subtree and the
  // upper half as its right; children [3, 4, 5] give 4 with 3 on the left and 5 on the right.
  // Siblings follow insertion order, not name order.
  struct Tree {
    const std::vector<std::uint32_t>& children;
    Bytes& directory;
    std::uint32_t build(std::size_t lo, std::size_t hi) {
      if (lo >= hi) return kNoSibling;
      const std::size_t mid = lo + (hi - lo) / 2;
      const std::uint32_t node = children[mid];
      put(directory, node * kEntrySize + 68, build(lo, mid), 4);
      put(directory, node * kEntrySize + 72, build(mid + 1, hi), 4);
      return node;
    }
  };
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    const Entry& entry = entries_[e];
    const std::size_t at = e * kEntrySize;
    // At most 31 code units are written; the zero terminator comes from the zero-filled buffer.
    for (std::size_t i = 0; i < entry.name.size() && i < 31; ++i) put(directory, at + 2 * i, entry.name[i], 2);
    // The length field counts bytes including the terminator: "ab" gives (2 + 1) * 2 = 6.
    put(directory, at + 64, (std::min<std::size_t>(entry.name.size(), 31) + 1) * 2, 2);
    directory[at + 66] = entry.type;
    // Every entry gets colour byte 1 (black).
    directory[at + 67] = 1;
    std::copy(std::begin(entry.clsid), std::end(entry.clsid), directory.begin() + static_cast<std::ptrdiff_t>(at + 80));
    put(directory, at + 96, entry.state_bits, 4);
    Tree tree{entry.children, directory};
    put(directory, at + 76, tree.build(0, entry.children.size()), 4);
    put(directory, at + 116, out.start_sectors[e], 4);
    // The root's size is that of the mini stream; any other entry's is its own byte count.
    put(directory, at + 120, e == 0 ? mini_stream.size() : entry.bytes.size(), 8);
  }
  const std::uint32_t directory_start = allocate(directory);
  // The directory's sectors are consecutive, so each one is its start plus k.
  for (std::size_t k = 0; k < ceil_div(directory.size(), ss); ++k) out.directory_sectors.push_back(directory_start + k);

  // FAT and DIFAT sectors cover themselves too.
  const std::size_t header_difat = std::min<std::size_t>(options_.header_difat_entries, 109);
  std::size_t fat_count = 0;
  std::size_t difat_count = 0;
  // FAT and DIFAT sectors need FAT entries of their own, so the counts are recomputed until they
  // stop changing. With 512-byte sectors and 200 data sectors, the first pass gives 2 FAT sectors,
  // and the second gives ceil(202 / 128) = 2 again, which ends the loop.
  for (;;) {
    const std::size_t f = ceil_div(fat.size() + fat_count + difat_count, per_sector);
    // Each DIFAT sector holds per_sector - 1 FAT sector numbers, because its last slot links to
    // the next DIFAT sector.
    const std::size_t d = f > header_difat ? ceil_div(f - header_difat, per_sector - 1) : 0;
    if (f == fat_count && d == difat_count) break;
    fat_count = f;
    difat_count = d;
  }
  for (std::size_t k = 0; k < fat_count; ++k) {
    out.fat_sectors.push_back(static_cast<std::uint32_t>(fat.size()));
    fat.push_back(kFatMarker);
  }
  for (std::size_t k = 0; k < difat_count; ++k) {
    out.difat_sectors.push_back(static_cast<std::uint32_t>(fat.size()));
    fat.push_back(kDifatMarker);
  }
  const std::size_t used_sectors = fat.size();
  // The FAT is padded to whole sectors with free entries.
  fat.resize(fat_count * per_sector, kFree);

  Bytes& bytes = out.bytes;
  // One sector-sized block holds the header, followed by every allocated sector.
  bytes.assign((used_sectors + 1) * std::size_t{ss}, 0);
  // Header.
  static constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(kSignature), std::end(kSignature), bytes.begin());
  put(bytes, 24, options_.minor_version, 2);
  put(bytes, 26, options_.major_version, 2);
  put(bytes, 28, 0xFFFE, 2);
  // The sector size is stored as a power of two: 9 gives 512 and 12 gives 4096.
  put(bytes, 30, v4 ? 12 : 9, 2);
  put(bytes, 32, options_.mini_sector_shift, 2);
  // Only version 4 records the number of directory sectors; version 3 writes 0.
  put(bytes, 40, v4 ? out.directory_sectors.size() : 0, 4);
  put(bytes, 44, fat_count, 4);
  put(bytes, 48, directory_start, 4);
  put(bytes, 52, options_.transaction_signature, 4);
  put(bytes, 56, options_.mini_stream_cutoff, 4);
  put(bytes, 60, mini_fat_start, 4);
  put(bytes, 64, mini_fat_sectors, 4);
  put(bytes, 68, difat_count > 0 ? out.difat_sectors.front() : kEndOfChain, 4);
  put(bytes, 72, difat_count, 4);
  for (std::size_t i = 0; i < 109; ++i) {
    // The header lists the first FAT sectors up to its own limit, and every slot past that is
    // free.
    put(bytes, 76 + 4 * i, i < header_difat && i < fat_count ? out.fat_sectors[i] : kFree, 4);
  }
  // Data sectors.
  for (std::size_t n = 0; n < sector_data.size(); ++n) {
    const Bytes& data = *sector_data[n];
    const std::size_t from = sector_from[n];
    // A chain's last sector may be only partly filled, and the rest of it stays zero.
    const std::size_t count = std::min<std::size_t>(ss, data.size() - from);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), count,
                bytes.begin() + static_cast<std::ptrdiff_t>(out.sector_offset(static_cast<std::uint32_t>(n))));
  }
  for (std::size_t k = 0; k < fat_count; ++k) {
    for (std::size_t i = 0; i < per_sector; ++i) {
      put(bytes, out.sector_offset(out.fat_sectors[k]) + 4 * i, fat[k * per_sector + i], 4);
    }
  }
  for (std::size_t k = 0; k < difat_count; ++k) {
    const std::size_t at = out.sector_offset(out.difat_sectors[k]);
    for (std::size_t i = 0; i + 1 < per_sector; ++i) {
      // DIFAT sector k carries on the list where the header and the DIFAT sectors before it
      // stopped.
      const std::size_t listed = header_difat + k * (per_sector - 1) + i;
      put(bytes, at + 4 * i, listed < fat_count ? out.fat_sectors[listed] : kFree, 4);
    }
    // The last slot chains to the next DIFAT sector, or ends the chain in the final one.
    put(bytes, at + 4 * (per_sector - 1), k + 1 < difat_count ? out.difat_sectors[k + 1] : kEndOfChain, 4);
  }
  return out;
}

// ---- VBA ------------------------------------------------------------------------------------

VbaContainerWriter::VbaContainerWriter() : bytes_{0x01} {}

// The header's 12-bit field is the data size minus 1 (the chunk's size with its header, minus 3),
// and the clear top bit marks the chunk as uncompressed; 4096 bytes give 0x3FFF.
VbaContainerWriter& VbaContainerWriter::raw_chunk(std::span<const std::uint8_t> data) {
  if (data.empty() || data.size() > 4096) throw std::invalid_argument("a raw chunk holds 1 to 4096 bytes");
  append(bytes_, 0x3000 | (data.size() - 1), 2);
  return raw_bytes(data);
}

VbaContainerWriter& VbaContainerWriter::literal_chunk(std::span<const std::uint8_t> data) {
  // 3584 literals need 448 flag bytes, which gives 4032 token bytes and fits in one 4096-byte
  // chunk.
  if (data.size() > 3584) throw std::invalid_argument("a literal chunk holds at most 3584 bytes");
  Bytes tokens;
  for (std::size_t i = 0; i < data.size(); ++i) {
    // A zero flag byte ahead of each run of 8 bytes marks all of them as literals; 10 bytes become
    // flag, 8 bytes, flag, 2 bytes.
    if (i % 8 == 0) tokens.push_back(0x00);
    tokens.push_back(data[i]);
  }
  return token_chunk(tokens);
}

VbaContainerWriter& VbaContainerWriter::token_chunk(std::span<const std::uint8_t> tokens) {
  if (tokens.empty() || tokens.size() > 4096) throw std::invalid_argument("a chunk holds 1 to 4096 bytes");
  // The top bit marks the chunk as compressed.
  append(bytes_, 0xB000 | (tokens.size() - 1), 2);
  return raw_bytes(tokens);
}

VbaContainerWriter& VbaContainerWriter::bomb_chunk(std::uint8_t byte) {
  // At position 1 the offset takes 4 bits and the length 12: offset 1, length 4095.
  const std::uint8_t tokens[] = {0x02, byte, 0xFC, 0x0F};
  return token_chunk(tokens);
}

VbaContainerWriter& VbaContainerWriter::raw_bytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes vba_compress(std::span<const std::uint8_t> bytes) {
  VbaContainerWriter writer;
  // Every piece becomes a literal chunk, so the output is never shorter than the input; empty
  // input gives only the 0x01 signature byte.
  for (std::size_t at = 0; at < bytes.size(); at += 3584) {
    writer.literal_chunk(bytes.subspan(at, std::min<std::size_t>(3584, bytes.size() - at)));
  }
  return writer.bytes();
}

Bytes vba_compress(std::string_view text) {
  return vba_compress(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

VbaDirWriter& VbaDirWriter::record(std::uint16_t id, std::span<const std::uint8_t> data) {
  // Each record is a 2-byte id, a 4-byte size, then the data.
  append(bytes_, id, 2);
  append(bytes_, data.size(), 4);
  return raw_bytes(data);
}

VbaDirWriter& VbaDirWriter::text(std::uint16_t id, std::string_view bytes) {
  return record(id, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

VbaDirWriter& VbaDirWriter::utf16(std::uint16_t id, std::u16string_view text) {
  Bytes data;
  for (const char16_t c : text) append(data, c, 2);
  return record(id, data);
}

VbaDirWriter& VbaDirWriter::u16(std::uint16_t id, std::uint16_t value) {
  Bytes data;
  append(data, value, 2);
  return record(id, data);
}

VbaDirWriter& VbaDirWriter::u32(std::uint16_t id, std::uint32_t value) {
  Bytes data;
  append(data, value, 4);
  return record(id, data);
}

VbaDirWriter& VbaDirWriter::flag(std::uint16_t id) { return record(id, {}); }

VbaDirWriter& VbaDirWriter::version(std::uint32_t major, std::uint16_t minor) {
  // Record 9 says its size is 4 but is followed by 6 bytes (a 4-byte major and a 2-byte minor), so
  // it is written by hand here and not through `record`.
  append(bytes_, 9, 2);
  append(bytes_, 4, 4);
  append(bytes_, major, 4);
  append(bytes_, minor, 2);
  return *this;
}

VbaDirWriter& VbaDirWriter::module(std::string_view name, std::string_view stream_name, std::uint32_t text_offset) {
  // Record 49 holds the source offset; `add_vba_project` passes the module's cache size, so the
  // compressed source starts right after the cache.
  return text(25, name).text(26, stream_name).utf16(50, widen(stream_name)).u32(49, text_offset).flag(43);
}

VbaDirWriter& VbaDirWriter::raw_bytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

std::uint32_t add_vba_project(CompoundFileBuilder& builder, std::uint32_t parent, std::uint16_t code_page,
                              const std::vector<VbaModuleSpec>& modules) {
  VbaDirWriter dir;
  dir.u32(1, 1).u32(2, 0x409).u32(20, 0x409);
  // A code page of 0 leaves record 3 out entirely.
  if (code_page != 0) dir.u16(3, code_page);
  dir.text(4, "VBAProject").version(0x6B, 0x11).u16(15, static_cast<std::uint16_t>(modules.size())).u16(19, 0xFFFF);
  for (const VbaModuleSpec& m : modules) {
    dir.module(m.name, m.stream_name, static_cast<std::uint32_t>(m.performance_cache.size()));
  }
  dir.flag(16);
  const std::uint32_t vba = builder.add_storage(parent, "VBA");
  // The dir stream is itself compressed before it is stored.
  builder.add_stream(vba, "dir", vba_compress(dir.bytes()));
  for (const VbaModuleSpec& m : modules) {
    // Each module stream holds its performance cache as given, followed by its compressed source.
    Bytes stream = m.performance_cache;
    const Bytes source = vba_compress(m.source);
    stream.insert(stream.end(), source.begin(), source.end());
    builder.add_stream(vba, m.stream_name, std::move(stream));
  }
  return vba;
}

// ---- Property sets --------------------------------------------------------------------------

Bytes property_value(std::uint32_t type, std::span<const std::uint8_t> data) {
  // A property value is its 4-byte type followed by the data as given.
  Bytes bytes;
  append(bytes, type, 4);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

Bytes property_i2(std::int16_t value) {
  // Type 2 stores the 16-bit value little-endian, padded with two zero bytes to 4.
  const std::uint8_t data[] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), 0, 0};
  return property_value(2, data);
}

Bytes property_lpstr(std::span<const std::uint8_t> bytes) {
  Bytes data;
  // Type 30 holds a 4-byte length and then the bytes; padding is left to `property_set_stream`.
  append(data, bytes.size(), 4);
  data.insert(data.end(), bytes.begin(), bytes.end());
  return property_value(30, data);
}

Bytes property_lpstr(std::string_view bytes) {
  return property_lpstr(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Bytes property_set_stream(const std::vector<std::vector<PropertySpec>>& sections) {
  Bytes out;
  append(out, 0xFFFE, 2);
  append(out, 0, 2);
  append(out, 0x00020006, 4);
  // The section count sits at byte 24, after the byte-order mark, version, system word and a
  // zeroed class id.
  out.resize(24, 0);
  append(out, sections.size(), 4);
  const std::size_t table = out.size();
  // Each section has a 20-byte slot in the table: a 16-byte id and then the section's offset in
  // the stream.
  out.resize(table + 20 * sections.size(), 0);
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < 16; ++i) out[table + 20 * s + i] = static_cast<std::uint8_t>(0xE0 + s + i);
    put(out, table + 20 * s + 16, start, 4);
    const std::vector<PropertySpec>& properties = sections[s];
    // A section starts with its size and property count, followed by id/offset pairs, with each
    // offset counted from the section's start.
    out.resize(start + 8 + 8 * properties.size(), 0);
    put(out, start + 4, properties.size(), 4);
    for (std::size_t p = 0; p < properties.size(); ++p) {
      put(out, start + 8 + 8 * p, properties[p].id, 4);
      // The offset is taken before the value is appended, so it points at the value's first byte.
      put(out, start + 12 + 8 * p, out.size() - start, 4);
      out.insert(out.end(), properties[p].value.begin(), properties[p].value.end());
      // Each value is padded to a multiple of 4 bytes.
      out.resize(ceil_div(out.size(), 4) * 4, 0);
    }
    // The section's size is known only after all its values are in, so it is written last.
    put(out, start, out.size() - start, 4);
  }
  return out;
}

}  // namespace testing_support
