#include "io/dwg/dwg_document_builder/block_entity_handles.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "entities/block_insert.hpp"
#include "entities/line.hpp"

namespace quillmar {
namespace {

constexpr Handle kMax = std::numeric_limits<Handle>::max();

void add_block(Document& d, const char* name, Handle handle, Handle block, Handle end) {
  BlockRecord record;
  record.name = name;
  record.handle = handle;
  record.block_entity_handle = block;
  record.end_block_handle = end;
  ASSERT_TRUE(d.block_records.add(record).has_value());
}

template <class T>
void add_entity(Document& d, Handle handle) {
  T entity = [] {
    if constexpr (std::is_same_v<T, Block>) {
      return Block("B");
    } else {
      return T();
    }
  }();
  entity.set_handle(handle);
  d.add_entity(make_shared_entity(std::move(entity)));
}

std::pair<Handle, Handle> ends_of(const Document& d, const char* name) {
  const BlockRecord* r = d.block_records.get(name);
  return {r->block_entity_handle, r->end_block_handle};
}

TEST(BlockEntityHandles, SeedRisesPastTheFileAndZeroHandlesTakeTheSmallestFree) {
  Document d{Document::Bare{}};
  d.header.handle_seed = 0x10;
  add_block(d, "A", 0x2C, 0, 0);  // the record's own handle is taken
  add_block(d, "B", 0x20, 0, 0);
  add_block(d, "C", 0x21, 0, 0);
  add_entity<Line>(d, 0x2E);
  const std::vector<Handle> map = {0x10, 0x20, 0x21, 0x2A};
  reserve_block_entity_handles(d, map, nullptr);
  EXPECT_EQ(ends_of(d, "A"), std::make_pair(Handle{0x2B}, Handle{0x2D}));
  EXPECT_EQ(ends_of(d, "B"), std::make_pair(Handle{0x2F}, Handle{0x30}));
  EXPECT_EQ(ends_of(d, "C"), std::make_pair(Handle{0x31}, Handle{0x32}));
  EXPECT_EQ(d.header.handle_seed, 0x33u);
  EXPECT_EQ(d.next_handle, Document::kFirstFreeHandle);  // not this step's counter
}

TEST(BlockEntityHandles, TakenHandlesAreReplacedInTableOrder) {
  Document d{Document::Bare{}};
  d.header.handle_seed = 0x100;
  d.layers.control_handle = 0x02;
  Layer layer;
  layer.name = "0";
  layer.handle = 0x10;
  (void)d.layers.add(layer);
  Dictionary dictionary;
  dictionary.handle = 0x0C;
  d.objects.insert_or_assign(0x0C, Object(dictionary));
  add_entity<Line>(d, 0x50);
  add_entity<Block>(d, 0x60);  // a BLOCK entity holds no handle against its own record
  add_block(d, "First", 0x30, 0x60, 0x61);
  add_block(d, "SameAsFirst", 0x31, 0x60, 0x62);
  add_block(d, "Object", 0x32, 0x0C, 0x63);
  add_block(d, "Layer", 0x33, 0x64, 0x10);
  add_block(d, "Control", 0x34, 0x02, 0x65);
  add_block(d, "Entity", 0x35, 0x50, 0x66);
  add_block(d, "Equal", 0x36, 0x67, 0x67);
  add_block(d, "Record", 0x37, 0x30, 0x68);  // another block record's own handle
  reserve_block_entity_handles(d, std::vector<Handle>{0x02, 0x0C, 0x10, 0x30, 0x50}, nullptr);
  EXPECT_EQ(ends_of(d, "First"), std::make_pair(Handle{0x60}, Handle{0x61}));
  EXPECT_EQ(ends_of(d, "SameAsFirst"), std::make_pair(Handle{0x100}, Handle{0x62}));
  EXPECT_EQ(ends_of(d, "Object"), std::make_pair(Handle{0x101}, Handle{0x63}));
  EXPECT_EQ(ends_of(d, "Layer"), std::make_pair(Handle{0x64}, Handle{0x102}));
  EXPECT_EQ(ends_of(d, "Control"), std::make_pair(Handle{0x103}, Handle{0x65}));
  EXPECT_EQ(ends_of(d, "Entity"), std::make_pair(Handle{0x104}, Handle{0x66}));
  EXPECT_EQ(ends_of(d, "Equal"), std::make_pair(Handle{0x67}, Handle{0x105}));
  EXPECT_EQ(ends_of(d, "Record"), std::make_pair(Handle{0x106}, Handle{0x68}));
  EXPECT_EQ(d.header.handle_seed, 0x107u);
  EXPECT_EQ(d.find_entity(0x60)->get_handle(), 0x60u);
}

TEST(BlockEntityHandles, EmptyObjectMap) {
  Document d{Document::Bare{}};
  d.header.handle_seed = 0;
  reserve_block_entity_handles(d, {}, nullptr);
  EXPECT_EQ(d.header.handle_seed, 1u);
  add_block(d, "A", 0x05, 0, 0);
  d.header.handle_seed = 0;
  reserve_block_entity_handles(d, {}, nullptr);
  EXPECT_EQ(ends_of(d, "A"), std::make_pair(Handle{1}, Handle{2}));
  EXPECT_EQ(d.header.handle_seed, 3u);
}

// The handles at the top of the range: the seed stops at 2^64 - 1, which is never given out, and
// the search goes on at the start of the widest run nothing holds.
TEST(BlockEntityHandles, TheTopOfTheRangeNeitherWrapsNorGivesZero) {
  Document d{Document::Bare{}};
  add_block(d, "A", 0x20, 0, 0);
  add_entity<Line>(d, kMax - 1);
  add_entity<Line>(d, 0x1000);
  reserve_block_entity_handles(d, std::vector<Handle>{0x20, kMax - 1, kMax}, nullptr);
  EXPECT_EQ(ends_of(d, "A"), std::make_pair(Handle{0x1001}, Handle{0x1002}));
  EXPECT_EQ(d.header.handle_seed, kMax);
  // The Document's allocator starts over the same way.
  const Handle next = d.allocate_handle();
  EXPECT_NE(next, 0u);
  EXPECT_LT(next, kMax);
}

// The pattern of versions/v_r14.dwg: the new Document's application id "AcCmTransparency" sits
// on 0x1E, which in the file is the BLOCK entity of *Paper_Space. The entry will move; the
// block record keeps the file's handle.
TEST(BlockEntityHandles, ATableEntryThatWillMoveHoldsNoHandle) {
  Document d{Document::Bare{}};
  d.header.handle_seed = 0x44;
  AppId app;
  app.name = "AcCmTransparency";
  app.handle = 0x1E;
  (void)d.app_ids.add(app);
  add_block(d, "*Paper_Space", 0x14, 0x1E, 0x1F);
  add_entity<Block>(d, 0x1E);
  const std::vector<Handle> map = {0x14, 0x1E, 0x1F};
  TableRecordHandles records;
  records.catalogued = {0x14, 0x1E, 0x1F};

  Document plain = d;
  reserve_block_entity_handles(plain, map, nullptr);
  EXPECT_EQ(ends_of(plain, "*Paper_Space").first, 0x44u);

  reserve_block_entity_handles(d, map, &records);
  EXPECT_EQ(ends_of(d, "*Paper_Space"), std::make_pair(Handle{0x1E}, Handle{0x1F}));
  EXPECT_EQ(d.header.handle_seed, 0x44u);
  // An application id record of the file on that handle would hold it.
  records.app_ids = {0x1E};
  Document own = plain;
  add_block(own, "B", 0x15, 0x1E, 0x16);
  reserve_block_entity_handles(own, map, &records);
  EXPECT_NE(ends_of(own, "B").first, 0x1Eu);
}

}  // namespace
}  // namespace quillmar
