#include "io/dwg/dwg_stream_readers/handle_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "bit_writer.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "fixtures.hpp"

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::BitWriter;

// A block of the map: size, entries (handle delta, offset delta), CRC.
Bytes block(const std::vector<std::pair<std::uint64_t, std::int64_t>>& entries) {
  Bytes body;
  for (const auto& [handle, offset] : entries) {
    for (auto b : BitWriter::modular_char(handle)) body.push_back(b);
    for (auto b : BitWriter::signed_modular_char(offset)) body.push_back(b);
  }
  const std::size_t size = body.size() + 2;
  Bytes out;
  out.reserve(size + 2);
  out.push_back(static_cast<std::uint8_t>(size >> 8));
  out.push_back(static_cast<std::uint8_t>(size & 0xFF));
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(0xCC);
  out.push_back(0xCC);
  return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Bytes kEnd = {0x00, 0x02};

TEST(ObjectMap, Blocks) {
  using Map = std::map<Handle, std::int64_t>;
  struct Case {
    const char* name;
    Bytes data;
    Map expected;
  };
  Bytes oversized = {0x08, 0x01};  // 2049 bytes
  oversized.resize(2051 + 2, 0x01);
  const Case cases[] = {
      {"empty", {}, {}},
      {"one byte", {0x00}, {}},
      {"one empty block", kEnd, {}},
      {"two entries, CRC ignored", {0x00, 0x08, 0x01, 0xC0, 0x00, 0x01, 0xC0, 0x00, 0xCC, 0xCC, 0x00, 0x02},
       {{1, 64}, {2, 128}}},
      {"negative offset delta", concat({block({{5, 100}, {1, -1}}), kEnd}), {{5, 100}, {6, 99}}},
      {"sign bit of a one-byte delta", {0x00, 0x04, 0x07, 0x41, 0xCC, 0xCC}, {{7, -1}}},
      {"deltas restart in each block", concat({block({{0x10, 500}}), block({{0x20, 40}}), kEnd}),
       {{0x10, 500}, {0x20, 40}}},
      {"a handle listed twice keeps the later offset", concat({block({{3, 10}}), block({{3, 99}}), kEnd}),
       {{3, 99}}},
      {"a block larger than 2048 bytes ends the map", concat({block({{1, 1}}), oversized}), {{1, 1}}},
      {"a block size below 3 ends the map", concat({block({{1, 1}}), Bytes{0x00, 0x01}, block({{2, 2}})}), {{1, 1}}},
      {"no trailing block", block({{9, 9}}), {{9, 9}}},
      {"multi-byte handle and offset", concat({block({{0x1234, 70000}}), kEnd}), {{0x1234, 70000}}},
  };
  for (const Case& c : cases) {
    ObjectMap map = read_object_map(c.data);
    EXPECT_EQ(Map(map.begin(), map.end()), c.expected) << c.name;
  }
}

TEST(ObjectMap, EntriesAtTheEndOfTheData) {
  // The last entry runs past its block and is read whole; data cut inside it keep what was read.
  const Bytes past_block = {0x00, 0x03, 0x05, 0x0A, 0xCC, 0xCC};
  ObjectMap map = read_object_map(past_block);
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at(5), 10);
  const Bytes cut = {0x00, 0x10, 0x81};  // handle MC cut after a continuation byte
  EXPECT_EQ(read_object_map(cut).size(), 1u);
}

TEST(ObjectMap, RandomBytesEndWithoutFault) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    Bytes data(random() % 300);
    for (auto& b : data) b = static_cast<std::uint8_t>(random());
    if (data.size() >= 2) data[0] = random() % 9;  // plausible block sizes now and then
    ObjectMap map = read_object_map(data);
    EXPECT_LE(map.size(), data.size());
  }
}

// The DXF beside a fixture was written in a later session than the DWG: records that session
// added carry handles at or above the DWG's handle seed. Below it, the DXF's handles are the
// DWG's, except for objects of these files that the later session made anew (cell style maps,
// table and dictionary objects).
struct KnownAdditions {
  const char* file;
  std::size_t objects;
};
constexpr KnownAdditions kObjectsOnlyInDxf[] = {
    {"entities/2000/Leader.dwg", 70},
    {"entities/2010/Leader.dwg", 8},
    {"versions/example_2018.dwg", 7},
};

constexpr const char* kRenumberedDxf = "versions/example_r13.dwg";

TEST(ObjectMapFixtures, HoldEveryHandleOfTheDxf) {
  REQUIRE_FIXTURES(root);
  const auto files = testing_support::dwg_fixtures_with_dxf();
  ASSERT_GE(files.size(), 29u);
  for (const auto& path : files) {
    const std::string name = std::filesystem::relative(path, root / "dwg").string();
    auto dwg = testing_support::OpenedDwg::open(path);
    ASSERT_TRUE(dwg) << name;
    auto bytes = dwg->section("AcDb:Handles");
    ASSERT_TRUE(bytes) << name;
    const ObjectMap map = read_object_map(*bytes);
    ASSERT_FALSE(map.empty()) << name;
    Handle seed = 0;  // one past the largest handle, as a handle seed would be
    for (const auto& [handle, offset] : map) seed = std::max(seed, handle + 1);
    auto dxf = testing_support::DxfDocument::read_file(*testing_support::dxf_beside(path));
    ASSERT_TRUE(dxf) << name;

    std::size_t checked = 0;
    std::size_t objects_missing = 0;
    for (const auto* record : dxf->records_with_handles()) {
      const Handle handle = *record->handle();
      if (handle >= seed) continue;
      ++checked;
      if (map.contains(handle)) continue;
      const bool is_object = std::any_of(dxf->objects().begin(), dxf->objects().end(),
                                         [&](const auto& o) { return &o == record; });
      if (is_object) {
        ++objects_missing;
      } else {
        ADD_FAILURE() << name << ": " << record->type << " " << std::hex << handle << " not in the object map";
      }
    }
    std::size_t expected_missing = 0;
    for (const auto& k : kObjectsOnlyInDxf) {
      if (name == k.file) expected_missing = k.objects;
    }
    EXPECT_EQ(objects_missing, expected_missing) << name;
    EXPECT_GE(checked, 50u) << name;
    // Every entity of the DXF lies below the seed, so every one was compared; the session that
    // wrote the R13 DXF gave most of its entities new handles.
    for (const auto& e : dxf->entities()) {
      if (e.handle() && *e.handle() >= seed && name != kRenumberedDxf) {
        ADD_FAILURE() << name << ": entity " << e.type << " " << std::hex << *e.handle() << " beyond the map";
      }
    }
  }
}

TEST(ObjectMapFixtures, OffsetsLieInTheObjectsSection) {
  REQUIRE_FIXTURES(root);
  for (const char* dir : {"versions", "entities"}) {
    for (const auto& path : testing_support::dwg_fixtures(dir)) {
      auto dwg = testing_support::OpenedDwg::open(path);
      ASSERT_TRUE(dwg) << path;
      auto handles = dwg->section("AcDb:Handles");
      auto objects = dwg->section("AcDb:AcDbObjects");
      ASSERT_TRUE(handles && objects) << path;
      const std::int64_t base = dwg->header.ac15_objects_offset;
      for (const auto& [handle, offset] : read_object_map(*handles)) {
        ASSERT_GE(offset - base, 0) << path << " " << handle;
        ASSERT_LT(offset - base, static_cast<std::int64_t>(objects->size())) << path << " " << handle;
      }
    }
  }
}

}  // namespace
}  // namespace quillmar
