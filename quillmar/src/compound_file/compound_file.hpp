#pragma once
// OLE2 compound files (MS-CFB) found inside drawing records: OLE frames and VBA projects carry
// one among their data bytes.
//
// `parse_compound_file` finds the compound file in a payload, walks its storages and turns every
// stream into content: a VBA project's dir stream and module sources, OLE property sets, or
// plain bytes. The bytes before and after the compound file are kept, so nothing of the payload
// is lost; a payload that holds no readable compound file is kept whole. Parsing never fails
// and reports nothing.
//
// Damaged files are bounded: every chain stops at a loop or at the end of the data, every
// directory entry sits under one storage only, every sector is read into one stream only, and
// all VBA decompressions of one file share one output budget. So the result is never larger
// than a small multiple of the payload (plus the decompression budget), and the walk keeps its
// own stack rather than recursing.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "compound_file/indexed_chunk.hpp"
#include "compound_file/property_set.hpp"
#include "vba/vba_project.hpp"

namespace quillmar {

// The creation and modification times of a directory entry, as stored.
using EntryTimes = std::array<std::uint8_t, 16>;

// A stream kept as its bytes.
struct RawStreamBytes {
  std::vector<IndexedChunk> bytes;
  friend bool operator==(const RawStreamBytes&, const RawStreamBytes&) = default;
};

// What a stream holds: an OLE property set, a VBA project's dir stream, a VBA module's source, or
// plain bytes.
using StreamContent = std::variant<PropertySetStream, VbaDirStream, VbaModuleSource, RawStreamBytes>;

struct StorageStream {
  std::string name;
  StreamContent content;
  ClassId clsid{};
  EntryTimes times{};
  std::uint32_t state_bits = 0;
  friend bool operator==(const StorageStream&, const StorageStream&) = default;
};

// A storage inside another one: its place in `CompoundFile::storages`.
struct ChildStorage {
  std::size_t index = 0;
  friend bool operator==(const ChildStorage&, const ChildStorage&) = default;
};

using StorageChild = std::variant<ChildStorage, StorageStream>;

struct Storage {
  std::string name;  // "Root Entry" for a root stored without a name
  std::vector<StorageChild> children;  // in the order of the directory's sibling tree
  ClassId clsid{};
  EntryTimes times{};
  std::uint32_t state_bits = 0;
  friend bool operator==(const Storage&, const Storage&) = default;
};

struct CompoundFile {
  // The payload bytes before the compound-file signature; the whole payload when no compound
  // file was read.
  std::vector<IndexedChunk> leading_chunks;
  // The payload bytes after the compound file's extent.
  std::vector<IndexedChunk> trailing_chunks;
  // The storage tree, flat in walk order: the root first, and a child storage names its place
  // here. So copying, comparing or freeing a tree of any depth never recurses. Empty when no
  // compound file was read.
  std::vector<Storage> storages;
  std::uint32_t transaction_signature = 0;
  std::uint16_t minor_version = 0;
  std::uint16_t major_version = 0;

  // The root storage, or null when no compound file was read.
  const Storage* root() const { return storages.empty() ? nullptr : &storages.front(); }

  friend bool operator==(const CompoundFile&, const CompoundFile&) = default;
};

// The compound file at the first signature D0 CF 11 E0 A1 B1 1A E1 in the payload, with the bytes
// around it.
CompoundFile parse_compound_file(std::span<const std::uint8_t> payload);

}  // namespace quillmar
