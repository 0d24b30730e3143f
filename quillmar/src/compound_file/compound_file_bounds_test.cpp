// Compound files built to make a naive reader recurse, loop or allocate without end: each is read
// on a thread with a 256 KiB stack, and the result stays about as large as the payload.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compound_file/compound_file.hpp"
#include "compound_file_builder.hpp"
#include "small_stack.hpp"

namespace quillmar {
namespace {

using testing_support::BuiltCompoundFile;
using testing_support::Bytes;
using testing_support::CompoundFileBuilder;
using testing_support::kNoSibling;
using testing_support::kRootEntry;
using testing_support::run_on_small_stack;

// Counts the streams under every storage; because child storages are kept as indexes into one flat
// vector, a plain loop covers a tree of any depth.
std::size_t stream_count(const CompoundFile& file) {
  std::size_t count = 0;
  for (const Storage& s : file.storages) {
    for (const StorageChild& c : s.children) count += std::holds_alternative<StorageStream>(c) ? 1 : 0;
  }
  return count;
}

// Sums the sizes of the streams kept as raw bytes. Sectors handed to only one stream, and
// decompressions that stay raw, keep this sum near the payload size rather than a multiple of it.
std::size_t raw_stream_bytes(const CompoundFile& file) {
  std::size_t bytes = 0;
  for (const Storage& s : file.storages) {
    for (const StorageChild& c : s.children) {
      if (const auto* stream = std::get_if<StorageStream>(&c)) {
        if (const auto* raw = std::get_if<RawStreamBytes>(&stream->content)) bytes += indexed_chunks_size(raw->bytes);
      }
    }
  }
  return bytes;
}

// A left-sibling chain 100,000 entries deep. The sibling walk keeps its own stack, so it finishes
// on the small stack and lists every entry under the root.
TEST(CompoundFileBounds, DeepSiblingChain) {
  constexpr std::uint32_t kEntries = 100000;
  CompoundFileBuilder b;
  for (std::uint32_t i = 0; i < kEntries; ++i) b.add_stream(kRootEntry, "s", {});
  BuiltCompoundFile built = b.build();
  // Entry k's left sibling is entry k + 1: a tree 100,000 deep.
  built.set_links(kRootEntry, kNoSibling, kNoSibling, 1);
  // The arguments are the entry, then its left sibling, right sibling and child. Each entry's left
  // sibling is the next entry, and the last one has none.
  for (std::uint32_t e = 1; e <= kEntries; ++e) built.set_links(e, e < kEntries ? e + 1 : kNoSibling, kNoSibling, kNoSibling);
  run_on_small_stack([&] {
    const CompoundFile file = parse_compound_file(built.bytes);
    ASSERT_EQ(file.storages.size(), 1u);
    EXPECT_EQ(file.storages[0].children.size(), kEntries);
  });
}

// 10,000 storages nested one inside the next. The walk keeps its own frames, so the depth uses
// heap memory, not stack.
TEST(CompoundFileBounds, NestedStorages) {
  constexpr std::uint32_t kDepth = 10000;
  CompoundFileBuilder b;
  std::uint32_t parent = kRootEntry;
  for (std::uint32_t i = 0; i < kDepth; ++i) parent = b.add_storage(parent, "nested");
  b.add_stream(parent, "deepest", {1, 2, 3});
  const Bytes bytes = b.build().bytes;
  run_on_small_stack([&] {
    CompoundFile file = parse_compound_file(bytes);
    ASSERT_EQ(file.storages.size(), kDepth + 1);
    // Storages are appended in walk order, so the storage at index kDepth - 1 holds the one at
    // index kDepth as its only child.
    EXPECT_EQ(std::get<ChildStorage>(file.storages[kDepth - 1].children[0]).index, kDepth);
    // Copying, comparing and freeing the tree do not recurse either.
    const CompoundFile copy = file;
    EXPECT_EQ(copy, file);
    // Assigning an empty file frees the whole flat vector without recursing.
    file = CompoundFile{};
  });
}

// Every storage names entry 1, the start of one long right-sibling chain, as its child. The root
// lists the whole chain first. The entries are then marked as listed, so each later storage lists
// nothing, which keeps the output linear rather than 20,000 squared.
TEST(CompoundFileBounds, EveryStorageListsEveryEntry) {
  constexpr std::uint32_t kStorages = 20000;
  CompoundFileBuilder b;
  for (std::uint32_t i = 0; i < kStorages; ++i) b.add_storage(kRootEntry, "s");
  BuiltCompoundFile built = b.build();
  // Entries 1..n in one right-sibling chain, and every storage's child is its start.
  built.set_links(kRootEntry, kNoSibling, kNoSibling, 1);
  for (std::uint32_t e = 1; e <= kStorages; ++e) built.set_links(e, kNoSibling, e < kStorages ? e + 1 : kNoSibling, 1);
  run_on_small_stack([&] {
    const CompoundFile file = parse_compound_file(built.bytes);
    ASSERT_EQ(file.storages.size(), kStorages + 1);
    EXPECT_EQ(file.storages[0].children.size(), kStorages);
    for (std::size_t i = 1; i < file.storages.size(); ++i) ASSERT_TRUE(file.storages[i].children.empty());
  });
}

TEST(CompoundFileBounds, StreamsSharingAChain) {
  constexpr std::uint32_t kStreams = 5000;
  CompoundFileBuilder b;
  b.add_stream(kRootEntry, "data", Bytes(1 << 20, 7));
  for (std::uint32_t i = 0; i < kStreams; ++i) b.add_stream(kRootEntry, "copy", {});
  BuiltCompoundFile built = b.build();
  // Every empty stream is pointed at the 1 MiB stream's start sector and given its size. Claimed
  // sectors go to the first reader only, so the raw total stays at 1 MiB instead of about 5 GB.
  for (std::uint32_t e = 2; e <= kStreams + 1; ++e) built.set_stream(e, built.start_sectors[1], 1 << 20);
  run_on_small_stack([&] {
    const CompoundFile file = parse_compound_file(built.bytes);
    EXPECT_EQ(stream_count(file), kStreams + 1);
    EXPECT_EQ(raw_stream_bytes(file), 1u << 20);
  });
}

TEST(CompoundFileBounds, LoopingDifat) {
  CompoundFileBuilder b;
  b.add_stream(kRootEntry, "data", Bytes(1 << 20, 7));
  BuiltCompoundFile built = b.build();
  // One more sector: a DIFAT sector that lists the first FAT sector 127 times and then itself.
  const auto extra = static_cast<std::uint32_t>(built.bytes.size() / built.sector_size - 1);
  built.bytes.resize(built.bytes.size() + built.sector_size);
  for (std::size_t i = 0; i < 127; ++i) built.put_u32(built.sector_offset(extra) + 4 * i, built.fat_sectors[0]);
  built.put_u32(built.sector_offset(extra) + 4 * 127, extra);
  // The header's first DIFAT sector, DIFAT count and FAT sector count now point at the loop and
  // claim the maximum. The parser caps the count by the data size and the FAT by the sector count,
  // and scans each FAT sector for use beyond the data only once.
  built.put_u32(68, extra);
  built.put_u32(72, 0xFFFFFFFF);
  built.put_u32(44, 0xFFFFFFFF);
  run_on_small_stack([&] {
    const CompoundFile file = parse_compound_file(built.bytes);
    ASSERT_NE(file.root(), nullptr);
    EXPECT_EQ(raw_stream_bytes(file), 1u << 20);
  });
}

TEST(CompoundFileBounds, ManyModulesInManyStreams) {
  constexpr int kModules = 20000;
  testing_support::VbaDirWriter dir;
  // The second argument is the module's stream name; "m0" matches the stream "M0" because names
  // are compared without regard to case. The map from stream name to module makes the 20,000
  // matches a single pass.
  for (int i = 0; i < kModules; ++i) dir.module("M", "m" + std::to_string(i), 0);
  CompoundFileBuilder b;
  const auto vba = b.add_storage(kRootEntry, "VBA");
  b.add_stream(vba, "dir", testing_support::vba_compress(dir.bytes()));
  const Bytes source = testing_support::vba_compress("x");
  for (int i = 0; i < kModules; ++i) b.add_stream(vba, "M" + std::to_string(i), source);
  const Bytes bytes = b.build().bytes;
  run_on_small_stack([&] {
    const CompoundFile file = parse_compound_file(bytes);
    ASSERT_EQ(file.storages.size(), 2u);
    std::size_t modules = 0;
    for (const StorageChild& c : file.storages[1].children) {
      modules += std::holds_alternative<VbaModuleSource>(std::get<StorageStream>(c).content) ? 1 : 0;
    }
    EXPECT_EQ(modules, std::size_t{kModules});
  });
}

// Three VBA projects whose dir and module streams are all bombs. The one shared budget stops the
// decompression, so the test expects all six streams to stay as their compressed bytes.
TEST(CompoundFileBounds, DecompressionBombs) {
  // Each dir stream and each module stream is 20,000 chunks of 6 bytes, each expanding to 4096:
  // 80 MB apiece without a bound. One budget of 64 MiB serves the whole file.
  testing_support::VbaContainerWriter bombs;
  for (int i = 0; i < 20000; ++i) bombs.bomb_chunk(0x10);
  CompoundFileBuilder b;
  for (int project = 0; project < 3; ++project) {
    const auto vba = b.add_storage(kRootEntry, "VBA");
    b.add_stream(vba, "dir", bombs.bytes());
    b.add_stream(vba, "Module1", bombs.bytes());
  }
  const Bytes bytes = b.build().bytes;
  run_on_small_stack([&] {
    const CompoundFile file = parse_compound_file(bytes);
    EXPECT_EQ(stream_count(file), 6u);
    EXPECT_EQ(raw_stream_bytes(file), 6 * bombs.bytes().size());
  });
}

}  // namespace
}  // namespace quillmar
