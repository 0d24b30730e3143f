/*
 * Tests of `ChunkCommitter`: handle assignment and counters, fresh handles that skip the file's
 * handles, and later chunks winning over earlier ones. They also cover parked records across
 * chunks and how record failures become notifications and diagnostics. `Committing` holds the
 * Document and every sink, and builds a new committer for each chunk. State therefore carries over
 * only through those shared objects.
 */
#include "io/dwg/dwg_document_builder/chunk_commit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/point.hpp"

namespace quillmar {
namespace {

// A point entity with a given handle (0 means none) and layer, used to tell which chunk's entity
// survived.
SharedEntity point(Handle handle, const std::string& layer = "0") {
  Point p;
  p.set_handle(handle);
  p.get_common_mut().layer = layer;
  return make_shared_entity(std::move(p));
}

// Owns everything a `ChunkCommitter` writes into, so each test can inspect the Document, pending
// records, notifications, diagnostics and both counters after commits.
struct Committing {
  Document document{Document::Bare{}};
  std::vector<Handle> file_handles;
  PendingRecords pending;
  NotificationCollector notifications;
  std::vector<Diagnostic> diagnostics;
  std::uint64_t records_read = 0;
  std::uint32_t record_failures = 0;

  void commit(ChunkDecodeResult result) {
    ChunkCommitter(document, file_handles,
                   CommitSinks{pending, notifications, diagnostics, records_read, record_failures})
        .commit(std::move(result));
  }
};

// The handles of the Document's entities in commit order.
std::vector<Handle> handles_of(const Document& d) {
  std::vector<Handle> out;
  for (const SharedEntity& e : d.entities) out.push_back(e->get_handle());
  return out;
}

TEST(ChunkCommitTest, EntitiesGetHandlesAndTheCountersMove) {
  Committing c;
  c.document.next_handle = 0x20;
  c.document.header.handle_seed = 0x40;
  ChunkDecodeResult chunk;
  chunk.entities = {point(0), point(0x50), point(0x60)};
  c.commit(std::move(chunk));
  // Trace: the start is max(0x20, 0x40) = 0x40, so the handleless point takes 0x40. Then 0x50 and
  // 0x60 raise the maximum to 0x61, which both the allocator and the seed end on.
  EXPECT_EQ(handles_of(c.document), (std::vector<Handle>{0x40, 0x50, 0x60}));
  EXPECT_EQ(c.document.next_handle, 0x61u);
  EXPECT_EQ(c.document.header.handle_seed, 0x61u);
  EXPECT_EQ(c.document.find_entity(0x40), c.document.entities[0].get());
  // Counts all three entities, the one given a handle included.
  EXPECT_EQ(c.records_read, 3u);
}

// A seed below handles of the file: the fresh handle skips every handle the file has, even those
// of chunks not committed yet.
TEST(ChunkCommitTest, FreshHandlesNeverTakeAHandleOfTheFile) {
  Committing c;
  c.document.next_handle = 0x20;
  c.document.header.handle_seed = 0x20;
  c.file_handles = {0x20, 0x21, 0x23, 0x90};
  ChunkDecodeResult first;
  first.entities = {point(0), point(0)};
  c.commit(std::move(first));
  // The first point skips 0x20 and 0x21 and takes 0x22; the second skips 0x23 and takes 0x24. The
  // 0x90 further up is never reached.
  EXPECT_EQ(handles_of(c.document), (std::vector<Handle>{0x22, 0x24}));
  ChunkDecodeResult second;
  second.entities = {point(0x20)};
  c.commit(std::move(second));
  EXPECT_EQ(c.document.find_entity(0x22), c.document.entities[0].get());
  // The file's own 0x20 arrives in a later chunk and is indexed third, untouched by the earlier
  // fresh handles.
  EXPECT_EQ(c.document.find_entity(0x20), c.document.entities[2].get());
}

TEST(ChunkCommitTest, ChunkWithoutEntitiesLeavesTheCounters) {
  Committing c;
  c.document.next_handle = 0x20;
  c.document.header.handle_seed = 0x40;
  ChunkDecodeResult chunk;
  chunk.insert_object(0x900, AcDbPlaceHolder{0x900, 1});
  chunk.object_reactors.emplace(0x900, std::vector<Handle>{1});
  c.commit(std::move(chunk));
  // With no entities, `commit_entities` returns at once, so neither counter moves even though an
  // object is committed.
  EXPECT_EQ(c.document.next_handle, 0x20u);
  EXPECT_EQ(c.document.header.handle_seed, 0x40u);
  EXPECT_EQ(c.document.objects.size(), 1u);
  // One object and no entities give one record read; side-map entries such as the reactors are not
  // counted.
  EXPECT_EQ(c.records_read, 1u);
}

TEST(ChunkCommitTest, LaterChunksWin) {
  Committing c;
  ChunkDecodeResult first;
  first.insert_object(0x30, AcDbPlaceHolder{0x30, 1});
  first.insert_object(0x31, AcDbPlaceHolder{0x31, 1});
  first.object_xdictionaries.emplace(0x30, 0x70);
  first.entities = {point(0x40, "first")};
  first.section_view_style = SectionViewStyleSummary{};
  first.section_view_style->identifier_height = 1.0;
  first.section_definition_owners = {0x90};
  ChunkDecodeResult second;
  second.insert_object(0x30, AcDbPlaceHolder{0x30, 2});
  second.object_xdictionaries.emplace(0x30, 0x71);
  second.entities = {point(0x40, "second")};
  second.section_view_style = SectionViewStyleSummary{};
  second.section_view_style->identifier_height = 2.0;
  second.section_definition_owners = {0x91, 0x90};
  second.view_rep_handles.emplace(0x32, std::vector<Handle>{5});
  c.commit(std::move(first));
  c.commit(std::move(second));

  EXPECT_EQ(object_owner_handle(c.document.objects.at(0x30)), 2u);
  EXPECT_EQ(c.document.objects.begin()->first, 0x30u);  // replaced in place
  EXPECT_EQ(c.document.object_xdictionaries.at(0x30), 0x71u);
  // Both entities with handle 0x40 are kept, but the index points at the second one.
  ASSERT_EQ(c.document.entities.size(), 2u);
  EXPECT_EQ(c.document.find_entity(0x40)->get_layer(), "second");
  EXPECT_EQ(c.document.section_view_style->identifier_height, 1.0);  // the first chunk's
  // 0x90 from the second chunk is already present, so only 0x91 is appended.
  EXPECT_EQ(c.document.section_definition_owners, (std::vector<Handle>{0x90, 0x91}));
  EXPECT_EQ(c.document.view_rep_handles.at(0x32), (std::vector<Handle>{5}));
}

TEST(ChunkCommitTest, ParkedRecordsKeepTheirOrderAcrossChunks) {
  Committing c;
  auto vertex = [](Handle h) {
    PendingVertex::Vertex2D v;
    v.record.handle = h;
    return PendingVertex{v};
  };
  ChunkDecodeResult first;
  first.pending.pending_vertices[0x1F] = {vertex(0x20), vertex(0x21)};
  first.pending.seqend_handles[0x1F] = 0x22;
  first.pending.pending_attributes[0x30].push_back(Attrib("A", "1"));
  push_pending_polyline(first.pending.pending_polylines, 0x1F, Polyline2D());
  ChunkDecodeResult second;
  second.pending.pending_vertices[0x1F] = {vertex(0x23)};
  second.pending.seqend_handles[0x1F] = 0x24;
  second.pending.pending_attributes[0x30].push_back(Attrib("B", "2"));
  push_pending_polyline(second.pending.pending_polylines, 0x25, Polyline3D());
  c.commit(std::move(first));
  c.commit(std::move(second));

  const std::vector<PendingVertex>& filed = c.pending.pending_vertices.at(0x1F);
  // The second chunk's vertex for owner 0x1F lands behind the first chunk's two.
  ASSERT_EQ(filed.size(), 3u);
  EXPECT_EQ(std::get<PendingVertex::Vertex2D>(filed[2].value).record.handle, 0x23u);
  // The SEQEND handle is replaced, not accumulated.
  EXPECT_EQ(c.pending.seqend_handles.at(0x1F), 0x24u);
  ASSERT_EQ(c.pending.pending_attributes.at(0x30).size(), 2u);
  EXPECT_EQ(c.pending.pending_attributes.at(0x30)[1].tag, "B");
  ASSERT_EQ(c.pending.pending_polylines.size(), 2u);
  EXPECT_EQ(c.pending.pending_polylines[1].handle, 0x25u);
  // Parked records go to the pending collections only, not into the Document.
  EXPECT_TRUE(c.document.entities.empty());
}

TEST(ChunkCommitTest, RecordFailuresBecomeNotificationsAndDiagnostics) {
  Committing c;
  ChunkDecodeResult chunk;
  // Type code 0x0105 is filed as decimal "261".
  chunk.diagnostics.push_back({"Could not read record at handle 0x2A, type_code=261: x", kRecordReadFailed, 0x2A, 77,
                               0x0105});
  chunk.diagnostics.push_back(
      {"Skipped corrupt record at handle 0x2B, type_code=-28 (panic recovered)", kRecordDecodePanicked, 0x2B, 90, 0xFFE4});
  c.commit(std::move(chunk));
  EXPECT_EQ(c.record_failures, 2u);
  ASSERT_EQ(c.notifications.notifications().size(), 2u);
  EXPECT_EQ(c.notifications.notifications()[1].level, NotificationLevel::Error);
  ASSERT_EQ(c.diagnostics.size(), 2u);
  const Diagnostic& d = c.diagnostics[0];
  EXPECT_EQ(d.code, "record-read-failed");
  EXPECT_EQ(d.stage, ReadStage::ObjectRecords);
  EXPECT_EQ(d.handle, std::optional<Handle>(0x2A));
  EXPECT_EQ(d.offset, std::optional<std::uint64_t>(77));
  EXPECT_EQ(d.section, std::optional<std::string>("AcDb:AcDbObjects"));
  EXPECT_EQ(d.offset_unit, std::optional<std::string>("object-section-byte"));
  EXPECT_EQ(d.type_code, std::optional<std::string>("261"));
  EXPECT_EQ(c.diagnostics[1].type_code, std::optional<std::string>("-28"));
  EXPECT_EQ(c.diagnostics[1].code, "record-decode-panicked");
}

TEST(ChunkCommitTest, ThousandFailuresHitTheCaps) {
  Committing c;
  ChunkDecodeResult chunk;
  for (int i = 0; i < 1000; ++i) chunk.diagnostics.push_back({"failed", kRecordDecodePanicked, 1, 0, 1});
  c.commit(std::move(chunk));
  EXPECT_EQ(c.record_failures, 1000u);
  EXPECT_EQ(c.notifications.notifications().size(), 1000u);
  ASSERT_EQ(c.diagnostics.size(), 1000u);
  // Counters and notifications keep all 1000 failures, while the diagnostics list stops at 1000
  // entries and its last entry is the limit marker.
  EXPECT_EQ(c.diagnostics.back().code, "diagnostic-limit-reached");
}

}  // namespace
}  // namespace quillmar
