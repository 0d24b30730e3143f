/*
 * Tests repair_table_handle_collisions by filling a Bare Document's tables by hand and pairing it
 * with a TableRecordHandles from the Case fixture. The fixture starts the handle seed at 0x500, so
 * every moved entry's new handle can be predicted by counting up from 0x500 in the order the
 * repair visits tables. Each test checks which entries move, which stay because their table read
 * that handle, that header variables naming a moved handle follow it, and how far the seed
 * advances.
 */
#include "io/dwg/dwg_document_builder/table_handle_collisions.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quillmar {
namespace {

// A failing table.add fails the test through ASSERT_TRUE, which returns from this helper only.
template <class E>
void add(Table<E>& table, const char* name, Handle handle) {
  E entry;
  entry.name = name;
  entry.handle = handle;
  ASSERT_TRUE(table.add(entry).has_value());
}

template <class E>
Handle handle_of(const Table<E>& table, const char* name) {
  // The name must have been added: the result of get is dereferenced unchecked.
  return table.get(name)->handle;
}

// A new Document's defaults beside records of the file: the file's LINE 0x10 shares the
// default layer's handle, its LTYPE 0x14 is no linetype record of the file.
struct Case {
  Document d{Document::Bare{}};
  TableRecordHandles records;
  Case() {
    d.header.handle_seed = 0x500;
    // Kept ascending because collides looks handles up with binary_search. 0x11 is absent, so an
    // entry on 0x11 never collides.
    records.catalogued = {0x10, 0x14, 0x15, 0x20, 0x21, 0x22, 0x23, 0x30};
  }
};

// Trace: layer "0" on catalogued 0x10 gets 0x500, ByLayer on 0x14 gets 0x501, then view, UCS,
// viewport and appid get 0x502 to 0x505, leaving the seed at 0x506. ByBlock (0x15) and Standard
// (0x30) stay because their own tables list those handles.
TEST(TableHandleCollisions, EntriesOnHandlesOfOtherRecordsMoveAndTheHeaderFollows) {
  Case c;
  Document& d = c.d;
  add(d.layers, "0", 0x10);
  add(d.layers, "Walls", 0x11);  // not catalogued: no collision
  d.header.clayer = 0x10;
  add(d.line_types, "ByLayer", 0x14);
  add(d.line_types, "ByBlock", 0x15);
  d.header.bylayer_linetype_handle = d.header.dimltype = 0x14;
  d.header.celtype = 0x15;
  d.header.dimltex1 = 0x15;
  add(d.views, "V", 0x20);
  add(d.coordinate_systems, "U", 0x21);
  add(d.vports, "*Active", 0x22);
  add(d.app_ids, "ACAD", 0x23);
  add(d.text_styles, "Standard", 0x30);
  c.records.text_styles = {0x30};  // the file's own STYLE record
  c.records.line_types = {0x15};
  repair_table_handle_collisions(d, c.records);

  EXPECT_EQ(handle_of(d.layers, "0"), 0x500u);
  EXPECT_EQ(d.header.clayer, 0x500u);
  EXPECT_EQ(handle_of(d.layers, "Walls"), 0x11u);
  EXPECT_EQ(handle_of(d.line_types, "ByLayer"), 0x501u);
  EXPECT_EQ(d.header.bylayer_linetype_handle, 0x501u);
  EXPECT_EQ(d.header.dimltype, 0x501u);
  EXPECT_EQ(handle_of(d.line_types, "ByBlock"), 0x15u);
  EXPECT_EQ(d.header.celtype, 0x15u);
  EXPECT_EQ(handle_of(d.text_styles, "Standard"), 0x30u);
  EXPECT_EQ(handle_of(d.views, "V"), 0x502u);
  EXPECT_EQ(handle_of(d.coordinate_systems, "U"), 0x503u);
  EXPECT_EQ(handle_of(d.vports, "*Active"), 0x504u);
  EXPECT_EQ(handle_of(d.app_ids, "ACAD"), 0x505u);
  EXPECT_EQ(d.header.handle_seed, 0x506u);
}

// 0x10 is in records.layers, so nothing moves and the seed stays at 0x500.
TEST(TableHandleCollisions, TheFilesOwnLayerZeroStays) {
  Case c;
  add(c.d.layers, "0", 0x10);
  c.d.header.clayer = 0x10;
  c.records.layers = {0x10};
  repair_table_handle_collisions(c.d, c.records);
  EXPECT_EQ(handle_of(c.d.layers, "0"), 0x10u);
  EXPECT_EQ(c.d.header.handle_seed, 0x500u);
}

// B was added first and gets 0x500 although both its name and its handle sort after A's.
TEST(TableHandleCollisions, EachCollidingEntryGetsItsOwnHandleInTableOrder) {
  Case c;
  add(c.d.app_ids, "B", 0x22);
  add(c.d.app_ids, "A", 0x21);
  repair_table_handle_collisions(c.d, c.records);
  EXPECT_EQ(handle_of(c.d.app_ids, "B"), 0x500u);
  EXPECT_EQ(handle_of(c.d.app_ids, "A"), 0x501u);
}

// 0x40 is not catalogued; only the block record on the same handle makes the dimension style
// collide. The block record itself keeps 0x40.
TEST(TableHandleCollisions, DimensionStylesOnBlockRecordHandlesMove) {
  Case c;
  Document& d = c.d;
  add(d.dim_styles, "Standard", 0x40);  // not catalogued, but a block record's handle
  add(d.dim_styles, "Other", 0x41);
  add(d.block_records, "*Model_Space", 0x40);
  d.header.dimstyle = 0x40;
  repair_table_handle_collisions(d, c.records);
  EXPECT_EQ(handle_of(d.dim_styles, "Standard"), 0x500u);
  EXPECT_EQ(handle_of(d.dim_styles, "Other"), 0x41u);
  EXPECT_EQ(d.header.dimstyle, 0x500u);
  EXPECT_EQ(handle_of(d.block_records, "*Model_Space"), 0x40u);
}

}  // namespace
}  // namespace quillmar
