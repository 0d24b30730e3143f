#include "compound_file/compound_file.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "io/dwg/byte_cursor.hpp"
#include "io/dxf/text_decoding.hpp"
#include "util/ascii.hpp"

namespace quillmar {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kHeaderDifatEntries = 109;
// Sector numbers from here on are markers (end of chain, free and the like).
constexpr std::uint32_t kFirstMarker = 0xFFFFFFFC;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

constexpr std::uint8_t kStorageType = 1;
constexpr std::uint8_t kStreamType = 2;
constexpr std::uint8_t kRootType = 5;

std::uint32_t u32_at(Bytes bytes, std::uint64_t at) { return load_le<std::uint32_t>(bytes.data() + at); }
std::uint16_t u16_at(Bytes bytes, std::uint64_t at) { return load_le<std::uint16_t>(bytes.data() + at); }

template <std::size_t N>
std::array<std::uint8_t, N> array_at(Bytes bytes, std::uint64_t at) {
  std::array<std::uint8_t, N> out{};
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), N, out.begin());
  return out;
}

struct DirectoryEntry {
  std::string name;
  std::uint8_t object_type = 0;
  std::uint32_t left_sibling = kNoEntry;
  std::uint32_t right_sibling = kNoEntry;
  std::uint32_t child = kNoEntry;
  ClassId clsid{};
  std::uint32_t state_bits = 0;
  EntryTimes times{};
  std::uint32_t start_sector = 0;
  std::uint64_t stream_size = 0;
};

DirectoryEntry read_entry(Bytes entry, std::uint16_t major_version) {
  DirectoryEntry e;
  const std::uint16_t name_length = u16_at(entry, 64);
  if (name_length >= 2 && name_length <= 64) e.name = decode_utf16le(entry.first((name_length / 2 - 1) * 2u));
  e.object_type = entry[66];
  e.left_sibling = u32_at(entry, 68);
  e.right_sibling = u32_at(entry, 72);
  e.child = u32_at(entry, 76);
  e.clsid = array_at<16>(entry, 80);
  e.state_bits = u32_at(entry, 96);
  e.times = array_at<16>(entry, 100);
  e.start_sector = u32_at(entry, 116);
  // Version 3 files leave the high word undefined.
  e.stream_size = major_version < 4 ? u32_at(entry, 120) : load_le<std::uint64_t>(entry.data() + 120);
  return e;
}

// Sectors (or mini sectors) of one source: where each lies and whether it lies wholly inside.
struct SectorSource {
  Bytes data;
  std::uint64_t unit = 0;
  std::uint64_t first = 0;  // the offset of sector 0: one sector (the header) for the file

  // How many sectors lie wholly inside the data.
  std::uint64_t count() const { return data.size() < first ? 0 : (data.size() - first) / unit; }
  bool contains(std::uint32_t n) const { return n < count(); }
  Bytes sector(std::uint32_t n) const { return data.subspan(first + n * unit, unit); }
};

// The next sector of a chain: the table's entry, or end of chain past the table.
std::uint32_t next_sector(std::span<const std::uint32_t> table, std::uint32_t n) {
  return n < table.size() ? table[n] : kEndOfChain;
}

// The sectors of a chain joined, at most `max` of them; a loop or a sector outside the data ends
// the chain.
std::vector<std::uint8_t> read_sector_chain(const SectorSource& source, std::uint32_t start,
                                            std::span<const std::uint32_t> table, std::uint64_t max) {
  std::vector<std::uint8_t> out;
  std::vector<bool> visited(source.count());
  std::uint64_t read = 0;
  for (std::uint32_t n = start; n < kFirstMarker; n = next_sector(table, n)) {
    if (!source.contains(n) || visited[n] || read >= max) break;
    visited[n] = true;
    ++read;
    const Bytes sector = source.sector(n);
    out.insert(out.end(), sector.begin(), sector.end());
  }
  return out;
}

// The first 4 bytes of each whole slot, little-endian, at most `max` values.
std::vector<std::uint32_t> read_u32_table(Bytes bytes, std::size_t slot, std::uint64_t max) {
  std::vector<std::uint32_t> table;
  if (max == 0 || slot < 4 || bytes.size() < slot) return table;
  const std::uint64_t count = std::min<std::uint64_t>(bytes.size() / slot, max);
  table.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) table.push_back(u32_at(bytes, i * slot));
  return table;
}

// What the walk reads from, and the sectors and entries already given to a stream or a storage.
struct Walk {
  SectorSource sectors;
  SectorSource mini_sectors;
  std::uint32_t mini_stream_cutoff = 0;
  std::vector<std::uint32_t> fat;
  std::vector<std::uint32_t> mini_fat;
  std::vector<DirectoryEntry> entries;
  std::vector<bool> listed_entries;
  std::vector<bool> claimed_sectors;
  std::vector<bool> claimed_mini_sectors;
  VbaDecompressionBudget budget;

  std::vector<std::uint8_t> read_stream(const DirectoryEntry& entry);
  std::vector<std::uint32_t> collect_child_entries(std::uint32_t first);
};

// A stream's bytes through the FAT, or through the mini FAT when it is below the cutoff. A
// sector already read into any stream ends the chain, and so does a loop; no more sectors are
// read than the size needs.
std::vector<std::uint8_t> Walk::read_stream(const DirectoryEntry& entry) {
  std::vector<std::uint8_t> out;
  const std::uint64_t size = entry.stream_size;
  if (size == 0 || entry.start_sector >= kFirstMarker) return out;
  const bool mini = size < mini_stream_cutoff;
  const SectorSource& source = mini ? mini_sectors : sectors;
  const std::vector<std::uint32_t>& table = mini ? mini_fat : fat;
  std::vector<bool>& claimed = mini ? claimed_mini_sectors : claimed_sectors;
  std::uint64_t visited = 0;
  for (std::uint32_t n = entry.start_sector; n < kFirstMarker && out.size() < size; n = next_sector(table, n)) {
    if (!source.contains(n) || claimed[n] || ++visited > table.size()) break;
    claimed[n] = true;
    const Bytes sector = source.sector(n);
    out.insert(out.end(), sector.begin(), sector.end());
  }
  if (out.size() > size) out.resize(size);
  return out;
}

// The entries of a storage's sibling tree in order: left subtree, entry, right subtree. An entry
// already listed (under this storage or any other) or outside the directory ends its chain.
// The explicit stack gives the order of the recursive walk on a tree of any depth.
std::vector<std::uint32_t> Walk::collect_child_entries(std::uint32_t first) {
  std::vector<std::uint32_t> out;
  std::vector<std::uint32_t> pending;
  const auto descend = [&](std::uint32_t e) {
    while (e < entries.size() && !listed_entries[e]) {
      listed_entries[e] = true;
      pending.push_back(e);
      e = entries[e].left_sibling;
    }
  };
  descend(first);
  while (!pending.empty()) {
    const std::uint32_t e = pending.back();
    pending.pop_back();
    out.push_back(e);
    descend(entries[e].right_sibling);
  }
  return out;
}

bool names_equal(std::string_view a, std::string_view b) { return equals_ascii_ignoring_case(a, b); }

// A name as it compares without regard to ASCII case.
std::string name_key(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = ascii_upper(c);
  return key;
}

// One storage being walked: its children and what its VBA dir stream gave.
struct Frame {
  std::size_t storage = 0;  // index in CompoundFile::storages
  std::vector<std::uint32_t> children;
  std::size_t next = 0;
  // A "VBA" storage: the dir stream read ahead (its entry and bytes), its parse and modules.
  std::uint32_t dir_entry = kNoEntry;
  std::vector<std::uint8_t> dir_bytes;
  std::optional<VbaDirStream> dir;
  std::vector<VbaModuleInfo> modules;
  // Stream name (upper-cased) -> the first module stored in it: a storage of many streams and a
  // dir stream of many modules are matched in one pass.
  std::unordered_map<std::string, std::size_t> module_of_stream;
};

Storage storage_of(const DirectoryEntry& entry, bool is_root) {
  Storage storage;
  storage.name = is_root && entry.name.empty() ? "Root Entry" : entry.name;
  storage.clsid = entry.clsid;
  storage.times = entry.times;
  storage.state_bits = entry.state_bits;
  return storage;
}

Frame open_frame(Walk& walk, std::size_t storage, const DirectoryEntry& entry) {
  Frame frame;
  frame.storage = storage;
  frame.children = walk.collect_child_entries(entry.child);
  if (!names_equal(entry.name, "vba")) return frame;
  for (const std::uint32_t child : frame.children) {
    const DirectoryEntry& e = walk.entries[child];
    if (e.object_type != kStreamType || !names_equal(e.name, "dir")) continue;
    frame.dir_entry = child;
    frame.dir_bytes = walk.read_stream(e);
    frame.dir = parse_vba_dir_stream(frame.dir_bytes, walk.budget);
    if (frame.dir) frame.modules = build_vba_modules(*frame.dir);
    for (std::size_t m = 0; m < frame.modules.size(); ++m) {
      frame.module_of_stream.try_emplace(name_key(frame.modules[m].stream_name), m);
    }
    break;
  }
  return frame;
}

StreamContent stream_content(Walk& walk, Frame& frame, std::uint32_t entry_number, std::vector<std::uint8_t> bytes) {
  const std::string& name = walk.entries[entry_number].name;
  const bool is_dir = names_equal(name, "dir");
  if (!is_dir && !frame.modules.empty()) {
    const auto module = frame.module_of_stream.find(name_key(name));
    if (module != frame.module_of_stream.end()) {
      if (auto source = read_vba_module_source(bytes, frame.modules[module->second], walk.budget)) {
        return std::move(*source);
      }
    }
  }
  if (is_dir) {
    // The dir stream read ahead gives its parse to its own entry only.
    if (entry_number == frame.dir_entry && frame.dir) return std::move(*std::exchange(frame.dir, std::nullopt));
    if (entry_number != frame.dir_entry) {
      if (auto dir = parse_vba_dir_stream(bytes, walk.budget)) return std::move(*dir);
    }
  }
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    if (auto set = parse_property_set_stream(bytes)) return std::move(*set);
  }
  return RawStreamBytes{split_into_indexed_chunks(bytes)};
}

// The storage tree from the root entry, flat in walk order.
std::vector<Storage> extract_storages(Walk& walk, std::uint32_t root) {
  std::vector<Storage> storages;
  walk.listed_entries[root] = true;
  storages.push_back(storage_of(walk.entries[root], true));
  std::vector<Frame> frames;
  frames.push_back(open_frame(walk, 0, walk.entries[root]));
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.next == frame.children.size()) {
      frames.pop_back();
      continue;
    }
    const std::uint32_t child = frame.children[frame.next++];
    const DirectoryEntry& entry = walk.entries[child];
    if (entry.object_type == kStorageType) {
      const std::size_t index = storages.size();
      storages[frame.storage].children.emplace_back(ChildStorage{index});
      storages.push_back(storage_of(entry, false));
      frames.push_back(open_frame(walk, index, entry));  // `frame` is not used past this point
    } else if (entry.object_type == kStreamType) {
      std::vector<std::uint8_t> bytes =
          child == frame.dir_entry ? std::move(frame.dir_bytes) : walk.read_stream(entry);
      StorageStream stream;
      stream.name = entry.name;
      stream.content = stream_content(walk, frame, child, std::move(bytes));
      stream.clsid = entry.clsid;
      stream.times = entry.times;
      stream.state_bits = entry.state_bits;
      storages[frame.storage].children.emplace_back(std::move(stream));
    }
  }
  return storages;
}

CompoundFile unparsed(Bytes payload) {
  CompoundFile file;
  file.leading_chunks = split_into_indexed_chunks(payload);
  return file;
}

}  // namespace

CompoundFile parse_compound_file(Bytes payload) {
  const auto signature = std::search(payload.begin(), payload.end(), kSignature.begin(), kSignature.end());
  if (signature == payload.end()) return unparsed(payload);
  const auto start = static_cast<std::size_t>(signature - payload.begin());
  const Bytes data = payload.subspan(start);
  if (data.size() < kHeaderSize) return unparsed(payload);
  const std::uint16_t sector_shift = u16_at(data, 30);
  const std::uint16_t mini_sector_shift = u16_at(data, 32);
  if (sector_shift < 9 || sector_shift > 12 || mini_sector_shift < 6 || mini_sector_shift >= sector_shift) {
    return unparsed(payload);
  }
  const std::uint64_t sector_size = std::uint64_t{1} << sector_shift;
  if (data.size() < sector_size) return unparsed(payload);
  const std::uint16_t major_version = u16_at(data, 26);

  Walk walk;
  walk.sectors = {data, sector_size, sector_size};
  const SectorSource& sectors = walk.sectors;
  const std::uint64_t entries_per_sector = sector_size / 4;

  // FAT sectors: the header's DIFAT entries, then the DIFAT chain.
  std::vector<std::uint32_t> fat_sectors;
  for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) {
    const std::uint32_t s = u32_at(data, 76 + 4 * i);
    if (s < kFirstMarker) fat_sectors.push_back(s);
  }
  const std::uint64_t difat_max = std::min<std::uint64_t>(data.size() / sector_size, u32_at(data, 72));
  std::uint32_t difat = u32_at(data, 68);
  for (std::uint64_t i = 0; i < difat_max && difat < kFirstMarker; ++i) {
    if (!sectors.contains(difat)) return unparsed(payload);
    const Bytes sector = sectors.sector(difat);
    for (std::uint64_t k = 0; k + 1 < entries_per_sector; ++k) {
      const std::uint32_t s = u32_at(sector, 4 * k);
      if (s != kFree) fat_sectors.push_back(s);
    }
    difat = u32_at(sector, 4 * (entries_per_sector - 1));
  }

  // The FAT holds one entry per sector of the data: a chain cannot use one beyond. A non-free
  // entry beyond still takes the file's extent to the end of the data.
  const std::uint64_t fat_sector_count = std::min<std::uint64_t>(fat_sectors.size(), u32_at(data, 44));
  if (fat_sector_count == 0) return unparsed(payload);
  const std::uint64_t fat_capacity = sectors.count();
  std::vector<bool> scanned_beyond(sectors.count());
  bool used_beyond = false;
  for (std::uint64_t k = 0; k < fat_sector_count; ++k) {
    const std::uint32_t s = fat_sectors[k];
    if (!sectors.contains(s)) return unparsed(payload);
    const Bytes sector = sectors.sector(s);
    std::uint64_t i = 0;
    for (; i < entries_per_sector && walk.fat.size() < fat_capacity; ++i) walk.fat.push_back(u32_at(sector, 4 * i));
    // A looping DIFAT lists the same sectors again and again: each is looked at once.
    if (i == entries_per_sector || used_beyond || scanned_beyond[s]) continue;
    scanned_beyond[s] = true;
    for (; i < entries_per_sector && !used_beyond; ++i) used_beyond = u32_at(sector, 4 * i) != kFree;
  }
  if (walk.fat.empty()) return unparsed(payload);

  const std::vector<std::uint8_t> directory =
      read_sector_chain(sectors, u32_at(data, 48), walk.fat, walk.fat.size() + 1);
  walk.entries.reserve(directory.size() / kEntrySize);
  for (std::size_t at = 0; at + kEntrySize <= directory.size(); at += kEntrySize) {
    walk.entries.push_back(read_entry(Bytes(directory).subspan(at, kEntrySize), major_version));
  }

  const std::uint64_t mini_fat_sectors = u32_at(data, 64);
  const std::vector<std::uint8_t> mini_fat_bytes = read_sector_chain(
      sectors, u32_at(data, 60), walk.fat, std::min<std::uint64_t>(mini_fat_sectors, walk.fat.size() + 1));
  walk.mini_fat = read_u32_table(mini_fat_bytes, 4, mini_fat_sectors * entries_per_sector);

  const auto root = std::find_if(walk.entries.begin(), walk.entries.end(),
                                 [](const DirectoryEntry& e) { return e.object_type == kRootType; });
  if (root == walk.entries.end()) return unparsed(payload);
  std::vector<std::uint8_t> mini_stream = read_sector_chain(sectors, root->start_sector, walk.fat, walk.fat.size() + 1);
  if (mini_stream.size() > root->stream_size) mini_stream.resize(root->stream_size);

  walk.mini_sectors = {mini_stream, std::uint64_t{1} << mini_sector_shift, 0};
  walk.mini_stream_cutoff = u32_at(data, 56);
  walk.listed_entries.assign(walk.entries.size(), false);
  walk.claimed_sectors.assign(sectors.count(), false);
  walk.claimed_mini_sectors.assign(walk.mini_sectors.count(), false);

  CompoundFile file;
  file.storages = extract_storages(walk, static_cast<std::uint32_t>(root - walk.entries.begin()));

  // The extent: up to the last sector the FAT does not mark free (one sector when it marks all).
  std::uint64_t extent = data.size();
  if (!used_beyond) {
    const auto last_used = std::find_if(walk.fat.rbegin(), walk.fat.rend(), [](std::uint32_t e) { return e != kFree; });
    const std::uint64_t last = static_cast<std::uint64_t>(walk.fat.rend() - last_used);  // index + 1, 0 when none
    extent = std::min<std::uint64_t>(data.size(), last == 0 ? sector_size : (last + 1) * sector_size);
  }
  file.leading_chunks = split_into_indexed_chunks(payload.first(start));
  file.trailing_chunks = split_into_indexed_chunks(data.subspan(extent));
  file.transaction_signature = u32_at(data, 52);
  file.minor_version = u16_at(data, 24);
  file.major_version = major_version;
  return file;
}

}  // namespace quillmar
