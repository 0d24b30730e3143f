/*
 * Tests the owner decisions and per-block entity lists of `resolve_entity_owners`, and the
 * `HandlePositions` lookups that order those lists. Each test builds a bare document with model
 * space, paper space and a block "B", adds entities with chosen owners and modes, runs the
 * resolver, and then checks both each block record's list and the owner kept on the entities.
 */
#include "io/dwg/dwg_document_builder/ownership.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "entities/attributes.hpp"
#include "entities/block_insert.hpp"
#include "entities/point.hpp"

namespace quillmar {
namespace {

constexpr Handle kModel = 0x1F;
constexpr Handle kPaper = 0x1E;
constexpr Handle kBlock = 0x30;

// The header names both space handles even when a record is left out, so the tests without paper
// space or model space check that the resolver looks for the record itself, not just the header
// handle.
Document drawing(bool with_paper_space = true, bool with_model_space = true) {
  Document d{Document::Bare{}};
  auto add = [&](const char* name, Handle handle) {
    BlockRecord record;
    record.name = name;
    record.handle = handle;
    ASSERT_TRUE(d.block_records.add(record).has_value());
  };
  if (with_model_space) add("*Model_Space", kModel);
  if (with_paper_space) add("*Paper_Space", kPaper);
  add("B", kBlock);
  d.header.model_space_block_handle = kModel;
  d.header.paper_space_block_handle = kPaper;
  return d;
}

template <class T = Point>
void add(Document& d, Handle handle, Handle owner, std::optional<std::uint8_t> mode = 0, T entity = T()) {
  entity.set_handle(handle);
  entity.get_common_mut().owner_handle = owner;
  // Marks the entity as read from the file, which the paper-space-by-mode rule needs.
  entity.get_common_mut().from_file = 1;
  entity.get_common_mut().entity_mode = mode;
  d.add_entity(make_shared_entity(std::move(entity)));
}

const std::vector<Handle>& members(const Document& d, const char* name) { return d.block_records.get(name)->entities; }

TEST(OwnershipTest, OwnersFromTheRecordTheModeOrModelSpace) {
  Document d = drawing();
  add(d, 0x40, kBlock);
  add(d, 0x41, 0, 1);     // paper space by mode
  // Mode 2 is not the paper-space mode, so an entity with no owner and this mode goes to model
  // space.
  add(d, 0x42, 0, 2);
  add(d, 0x43, 0x0C);     // a dictionary: no block record
  add(d, 0x44, kModel);
  resolve_entity_owners(d, nullptr, nullptr);
  EXPECT_EQ(members(d, "B"), (std::vector<Handle>{0x40}));
  EXPECT_EQ(members(d, "*Paper_Space"), (std::vector<Handle>{0x41}));
  // 0x43's owner names no block record, so it moves to model space and is listed there in entity
  // order.
  EXPECT_EQ(members(d, "*Model_Space"), (std::vector<Handle>{0x42, 0x43, 0x44}));
  EXPECT_EQ(d.find_entity(0x43)->get_common().owner_handle, kModel);
  EXPECT_EQ(d.find_entity(0x41)->get_common().owner_handle, kPaper);
}

TEST(OwnershipTest, PaperSpaceMissingOrModelSpaceMissing) {
  Document no_paper = drawing(false);
  add(no_paper, 0x41, 0, 1);
  resolve_entity_owners(no_paper, nullptr, nullptr);
  EXPECT_EQ(members(no_paper, "*Model_Space"), (std::vector<Handle>{0x41}));

  Document no_model = drawing(true, false);
  add(no_model, 0x43, 0x0C);
  resolve_entity_owners(no_model, nullptr, nullptr);
  // Without model space there is nowhere to move it, so the owner read stays and no list names the
  // entity.
  EXPECT_EQ(no_model.find_entity(0x43)->get_common().owner_handle, 0x0Cu);
  EXPECT_TRUE(members(no_model, "B").empty());
  EXPECT_TRUE(members(no_model, "*Paper_Space").empty());
}

TEST(OwnershipTest, DelimitersAndAttributesBelongToNoList) {
  Document d = drawing();
  add(d, 0x40, kBlock, 0, Block("B"));
  add(d, 0x41, kBlock);
  // The ATTRIB keeps its owner 0x99 even though model space exists, so the fallback to model space
  // does not apply to these entities either.
  add(d, 0x42, 0x99, 0, Attrib("T", "v"));
  add(d, 0x43, kBlock, 0, EndBlk());
  resolve_entity_owners(d, nullptr, nullptr);
  EXPECT_EQ(members(d, "B"), (std::vector<Handle>{0x41}));
  EXPECT_EQ(d.find_entity(0x42)->get_common().owner_handle, 0x99u);
  EXPECT_TRUE(members(d, "*Model_Space").empty());
}

TEST(OwnershipTest, OverridesWin) {
  Document d = drawing();
  add(d, 0x40, kModel);
  const HandleMap<Handle> overrides = {{0x40, kBlock}};
  resolve_entity_owners(d, &overrides, nullptr);
  EXPECT_EQ(members(d, "B"), (std::vector<Handle>{0x40}));
  EXPECT_EQ(d.find_entity(0x40)->get_common().owner_handle, kBlock);
}

TEST(OwnershipTest, OrderOfTheBlocksOwnListThenRecordOrderThenEntityOrder) {
  Document d = drawing();
  for (const Handle h : {0x10, 0x20, 0x30, 0x25}) add(d, 0x100 + h, kBlock);
  for (const Handle h : {0x10, 0x20, 0x30}) add(d, 0x200 + h, kModel);
  // 0x130 is named twice and takes its later position (3), so B sorts to 0x110 (1), 0x120 (2),
  // 0x130 (3), and then 0x125, which the list does not name.
  d.block_entities[kBlock] = {0x130, 0x110, 0x120, 0x130};  // 0x125 not named: last
  // With these offsets, model space sorts to 0x230 (100), then 0x210 (300), then 0x220, which has
  // no offset.
  const HandlePositions offsets = {{0x210, 300}, {0x230, 100}};  // 0x220 has none: last
  resolve_entity_owners(d, nullptr, &offsets);
  EXPECT_EQ(members(d, "B"), (std::vector<Handle>{0x110, 0x120, 0x130, 0x125}));
  EXPECT_EQ(members(d, "*Model_Space"), (std::vector<Handle>{0x230, 0x210, 0x220}));

  // The repair call without offsets keeps entity order where the block names nothing.
  resolve_entity_owners(d, nullptr, nullptr);
  EXPECT_EQ(members(d, "*Model_Space"), (std::vector<Handle>{0x210, 0x220, 0x230}));
  EXPECT_EQ(members(d, "B"), (std::vector<Handle>{0x110, 0x120, 0x130, 0x125}));
}

TEST(OwnershipTest, ListsAreRebuiltAndDuplicatesListedOnce) {
  Document d = drawing();
  // A stale list from before the call, which must be thrown away rather than merged.
  d.block_records.get_mut("B")->entities = {0x77};
  add(d, 0x40, kModel);
  add(d, 0x40, kModel);  // the same handle twice in a damaged file
  add(d, 0x41, kModel);
  resolve_entity_owners(d, nullptr, nullptr);
  EXPECT_TRUE(members(d, "B").empty());
  EXPECT_EQ(members(d, "*Model_Space"), (std::vector<Handle>{0x40, 0x41}));
}

TEST(OwnershipTest, CompareHandlesByIndex) {
  const HandlePositions empty;
  EXPECT_FALSE(compare_handles_by_index(empty, 1, 2));
  EXPECT_FALSE(compare_handles_by_index(empty, 2, 1));
  const HandlePositions positions = {{1, 5}, {2, 3}};
  EXPECT_TRUE(compare_handles_by_index(positions, 2, 1));
  EXPECT_FALSE(compare_handles_by_index(positions, 1, 2));
  EXPECT_TRUE(compare_handles_by_index(positions, 1, 9));   // absent goes last
  EXPECT_FALSE(compare_handles_by_index(positions, 9, 1));
  EXPECT_FALSE(compare_handles_by_index(positions, 9, 8));
  std::vector<Handle> many;
  std::vector<HandlePositions::Pair> reverse;
  for (Handle h = 1; h <= 30; ++h) {
    many.push_back(h);
    // Multiples of 3 get no position. The others get 100 - h, so 29 has the smallest value (71)
    // and sorts first.
    if (h % 3 != 0) reverse.emplace_back(h, 100 - h);
  }
  sort_handles_by_index(many, HandlePositions(std::move(reverse)));
  EXPECT_EQ(many.front(), 29u);
  // The ten handles without a position go last, and the stable sort keeps them in their input
  // order.
  EXPECT_EQ((std::vector<Handle>(many.end() - 10, many.end())),
            (std::vector<Handle>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
}

TEST(OwnershipTest, PositionsFoundInAnyQueryOrder) {
  // Given out of order with a repeat: the later pair wins.
  const HandlePositions positions = {{0x50, 1}, {0x10, 2}, {0x30, 3}, {0x20, 4}, {0x10, 5}, {0x40, 6}};
  ASSERT_EQ(positions.size(), 5u);
  std::size_t cursor = 0;
  // The queries include misses (0x0, 0x11, 0x51, 0x60) and steps backwards (0x30 after 0x51, 0x10
  // after 0x30), so `find_from` must give what `find` gives even when the cursor has to go back.
  for (const Handle h : {0x0, 0x10, 0x11, 0x20, 0x50, 0x51, 0x30, 0x30, 0x10, 0x60, 0x40}) {
    const std::uint64_t* expected = positions.find(h);
    const std::uint64_t* found = positions.find_from(h, cursor);
    ASSERT_EQ(found == nullptr, expected == nullptr) << h;
    if (found != nullptr) {
      EXPECT_EQ(*found, *expected) << h;
    }
  }
  EXPECT_EQ(*positions.find(0x10), 5u);
  EXPECT_EQ(positions.find(0x11), nullptr);
}

}  // namespace
}  // namespace quillmar
