/*
 * Tests ensure_layout_block_records on bare documents whose handle seed starts at 0x500, so every
 * fresh handle can be predicted. Each case removes one or both space records. It then checks the
 * new record's handles and layout, the moved header and owner handles, and whether ownership ran
 * again.
 */
#include "io/dwg/dwg_document_builder/layout_block_records.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "entities/line.hpp"

namespace quillmar {
namespace {

constexpr Handle kModel = 0x1F;
constexpr Handle kPaper = 0x22;

void add_block(Document& d, const char* name, Handle handle) {
  BlockRecord record;
  record.name = name;
  record.handle = handle;
  // A fatal assertion in a void helper ends only the helper, not the test.
  ASSERT_TRUE(d.block_records.add(record).has_value());
}

void add_line(Document& d, Handle handle, Handle owner) {
  Line line;
  line.set_handle(handle);
  line.get_common_mut().owner_handle = owner;
  d.add_entity(make_shared_entity(std::move(line)));
}

void add_layout(Document& d, Handle handle, Handle block_record) {
  Layout layout = Layout::make("L");
  layout.handle = handle;
  layout.block_record_handle = block_record;
  d.objects.insert_or_assign(handle, Object(layout));
}

Document drawing() {
  Document d{Document::Bare{}};
  d.header.handle_seed = 0x500;
  d.header.model_space_block_handle = kModel;
  d.header.paper_space_block_handle = kPaper;
  add_block(d, "*Model_Space", kModel);
  add_block(d, "*Paper_Space", kPaper);
  return d;
}

const BlockRecord& record(const Document& d, const char* name) { return *d.block_records.get(name); }

TEST(LayoutBlockRecords, PresentRecordsNeedNothing) {
  Document d = drawing();
  add_line(d, 0x40, kPaper);
  ensure_layout_block_records(d, nullptr, nullptr);
  // The line names kPaper as its owner, yet the list stays empty, which shows that ownership did
  // not run again.
  EXPECT_TRUE(record(d, "*Paper_Space").entities.empty());  // ownership was not run again
  EXPECT_EQ(d.header.handle_seed, 0x500u);
  // A zero handle is skipped and gets no record.
  d.header.model_space_block_handle = 0;  // no handle: nothing to make
  ensure_layout_block_records(d, nullptr, nullptr);
  EXPECT_EQ(d.block_records.size(), 2u);
}

TEST(LayoutBlockRecords, AMissingPaperSpaceIsMadeOnItsOwnHandle) {
  Document d = drawing();
  (void)d.block_records.remove("*Paper_Space");
  add_layout(d, 0x60, kModel);
  add_layout(d, 0x61, kPaper);
  add_layout(d, 0x62, kPaper);
  add_line(d, 0x40, kPaper);
  ensure_layout_block_records(d, nullptr, nullptr);
  const BlockRecord& paper = record(d, "*Paper_Space");
  EXPECT_EQ(paper.name, "*Paper_Space");
  EXPECT_EQ(paper.handle, kPaper);
  // Seed 0x500 gives BLOCK 0x500 and ENDBLK 0x501, which leaves the seed at 0x502.
  EXPECT_EQ(paper.block_entity_handle, 0x500u);
  EXPECT_EQ(paper.end_block_handle, 0x501u);
  // 0x61 is the first layout naming kPaper; 0x60 shows model space.
  EXPECT_EQ(paper.layout_handle, 0x61u);
  EXPECT_TRUE(paper.explodable);
  EXPECT_FALSE(paper.anonymous);
  EXPECT_EQ(paper.entities, (std::vector<Handle>{0x40}));
  EXPECT_EQ(d.header.handle_seed, 0x502u);
  EXPECT_EQ(d.header.paper_space_block_handle, kPaper);
}

TEST(LayoutBlockRecords, ATakenHandleMovesAndWhatNamedItFollows) {
  // The case runs once with a layer on kModel and once with a dictionary object on it.
  for (const bool by_object : {false, true}) {
    Document d = drawing();
    (void)d.block_records.remove("*Model_Space");
    if (by_object) {
      Dictionary dictionary;
      dictionary.handle = kModel;
      d.objects.insert_or_assign(kModel, Object(dictionary));
    } else {
      Layer layer;
      layer.name = "0";
      layer.handle = kModel;
      (void)d.layers.add(layer);
    }
    add_layout(d, 0x60, kModel);
    add_line(d, 0x40, kModel);
    const SharedEntity held = d.entities[0];
    ensure_layout_block_records(d, nullptr, nullptr);
    // The moved record takes 0x500, so its BLOCK and ENDBLK get 0x501 and 0x502.
    EXPECT_EQ(d.header.model_space_block_handle, 0x500u);
    const BlockRecord& model = record(d, "*Model_Space");
    EXPECT_EQ(model.handle, 0x500u);
    EXPECT_EQ(model.block_entity_handle, 0x501u);
    EXPECT_EQ(model.end_block_handle, 0x502u);
    EXPECT_EQ(model.layout_handle, 0x60u);
    EXPECT_EQ(std::get<Layout>(d.objects.at(0x60)).block_record_handle, 0x500u);
    EXPECT_EQ(d.find_entity(0x40)->get_common().owner_handle, 0x500u);
    EXPECT_EQ(held->get_common().owner_handle, kModel);  // a shared entity was copied first
    EXPECT_EQ(model.entities, (std::vector<Handle>{0x40}));
  }
}

TEST(LayoutBlockRecords, OnlySomeHandlesCountAsTaken) {
  Document d = drawing();
  (void)d.block_records.remove("*Model_Space");
  (void)d.block_records.remove("*Paper_Space");
  d.vports.control_handle = kModel;  // not tested
  LineType linetype;
  linetype.name = "Dashed";
  linetype.handle = kPaper;  // not tested
  (void)d.line_types.add(linetype);
  // Neither the viewport control handle nor a linetype entry makes a handle taken, so both records
  // keep the header's handles.
  ensure_layout_block_records(d, nullptr, nullptr);
  EXPECT_EQ(record(d, "*Model_Space").handle, kModel);
  EXPECT_EQ(record(d, "*Paper_Space").handle, kPaper);
  // Model space first: its handles are given first.
  EXPECT_EQ(record(d, "*Model_Space").block_entity_handle, 0x500u);
  // Model space took 0x500 and 0x501, so paper space starts at 0x502.
  EXPECT_EQ(record(d, "*Paper_Space").block_entity_handle, 0x502u);
}

TEST(LayoutBlockRecords, ARecordOfTheNameElsewhereStaysAndOwnershipRunsAgain) {
  Document d = drawing();
  (void)d.block_records.remove("*Paper_Space");
  // This name differs from "*Paper_Space" only in case, and the lookup below finds it, so the new
  // record is refused.
  add_block(d, "*PAPER_SPACE", 0x30);
  add_line(d, 0x40, kModel);
  ensure_layout_block_records(d, nullptr, nullptr);
  // The refused record leaves the existing one at 0x30 in place.
  EXPECT_EQ(record(d, "*Paper_Space").handle, 0x30u);
  EXPECT_EQ(d.header.handle_seed, 0x502u);  // its handles were given all the same
  // Ownership reran because a record was made, even though the table refused it.
  EXPECT_EQ(record(d, "*Model_Space").entities, (std::vector<Handle>{0x40}));
}

// The second ownership run keeps the order of the first: an R13-R2000 block whose record names
// no entities lists them in file order, not in handle order.
TEST(LayoutBlockRecords, BlocksKeepTheirFileOrder) {
  Document d = drawing();
  (void)d.block_records.remove("*Paper_Space");
  add_block(d, "B", 0x30);
  add_line(d, 0x41, 0x30);
  add_line(d, 0x42, 0x30);
  add_line(d, 0x43, 0x30);
  // In file order the entities come as 0x42 at 100, 0x43 at 500, then 0x41 at 900.
  const HandlePositions offsets = {{0x41, 900}, {0x42, 100}, {0x43, 500}};
  const HandleMap<Handle> links;
  // The copy runs without offsets and falls back to handle order.
  Document without = d;
  ensure_layout_block_records(d, &links, &offsets);
  EXPECT_EQ(record(d, "B").entities, (std::vector<Handle>{0x42, 0x43, 0x41}));
  ensure_layout_block_records(without, nullptr, nullptr);
  EXPECT_EQ(record(without, "B").entities, (std::vector<Handle>{0x41, 0x42, 0x43}));
}

}  // namespace
}  // namespace quillmar
