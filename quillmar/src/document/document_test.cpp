/*
 * Tests the Document's bare state, the allocator's normal and rebasing paths, handle lookup,
 * copy-on-write through find_entity_mut, and how the edit-journal registry follows a document
 * through copy and move. The helpers point and x_of build Point entities with a chosen handle and
 * x coordinate, and read that coordinate back.
 */
#include "document/document.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "document/edit_journal.hpp"
#include "entities/point.hpp"

namespace quillmar {
namespace {

// Largest Handle value; the allocator never gives it out.
constexpr Handle kMax = std::numeric_limits<Handle>::max();

// Builds a shared Point entity whose common data carries `handle` and whose x coordinate is `x`.
SharedEntity point(Handle handle, double x = 0.0) {
  Point p;
  p.get_common_mut().handle = handle;
  p.location = {x, 0.0, 0.0};
  return make_shared_entity(p);
}

// Assumes the entity is a Point.
double x_of(const Entity* e) { return e->as<Point>().location.x; }

// The bare counter is 16 and the seed is 1, so the larger one, 16, is the first handle, and both
// counters then stand at 17.
TEST(Document, BareDocumentStartsTheCounterAt16) {
  Document doc{Document::Bare{}};
  EXPECT_EQ(doc.next_handle, 16u);
  EXPECT_EQ(doc.header.handle_seed, 1u);
  EXPECT_EQ(doc.version, DwgVersion::AC1032);
  EXPECT_EQ(doc.source_version, 0xFF);
  EXPECT_EQ(doc.reader_flag, 0);
  EXPECT_TRUE(doc.layers.empty());
  EXPECT_TRUE(doc.objects.empty());
  EXPECT_TRUE(doc.classes.empty());
  EXPECT_FALSE(doc.preview.has_value());
  EXPECT_FALSE(doc.passthrough_bytes.has_value());
  EXPECT_EQ(doc.acds_section, nullptr);
  EXPECT_EQ(doc.allocate_handle(), 16u);
  EXPECT_EQ(doc.next_handle, 17u);
  EXPECT_EQ(doc.header.handle_seed, 17u);
}

TEST(Document, AllocateTakesTheLargerCounterAndAdvancesBoth) {
  struct Case {
    Handle next;
    Handle seed;
    std::uint64_t count;
    Handle expected;
    Handle after;
  };
  // Each row is next, seed, count, the expected first handle, and the value both counters hold
  // afterwards; the larger counter always wins.
  const Case cases[] = {
      {16, 1, 1, 16, 17},
      {16, 40, 1, 40, 41},
      {50, 40, 1, 50, 51},
      {16, 0x100, 3, 0x100, 0x103},
      {16, kMax - 1, 1, kMax - 1, kMax},  // the last handle below 2^64 - 1 is still given out
  };
  for (const auto& c : cases) {
    Document doc{Document::Bare{}};
    doc.next_handle = c.next;
    doc.header.handle_seed = c.seed;
    EXPECT_EQ(doc.allocate_handles(c.count), c.expected);
    EXPECT_EQ(doc.next_handle, c.after);
    EXPECT_EQ(doc.header.handle_seed, c.after);
  }
}

// Every handle a default document holds, as the allocator must avoid them.
std::set<Handle> held_handles(const Document& doc) {
  // Covers objects, indexed entities, block records with their BLOCK and ENDBLK handles, and
  // layers, which is a subset of what the allocator gathers.
  std::set<Handle> held;
  for (const auto& [h, o] : doc.objects) held.insert(h);
  for (const auto& [h, p] : doc.entity_index) held.insert(h);
  for (const auto& [k, r] : doc.block_records) {
    held.insert({r.handle, r.block_entity_handle, r.end_block_handle});
  }
  for (const auto& [k, l] : doc.layers) held.insert(l.handle);
  return held;
}

TEST(Document, ExhaustedOrWrappedCounterNeverGivesZeroOrAHeldHandle) {
  struct Case {
    const char* name;
    Handle next;
    Handle seed;
    std::uint64_t count;
  };
  // Each row forces a rebase: seed kMax leaves room for 0 handles, 0 and 3 are below 16, and kMax
  // - (kMax - 2) = 2 is fewer than 3.
  const Case cases[] = {
      {"seed at 2^64-1", 16, kMax, 1},
      {"both counters wrapped to 0", 0, 0, 1},
      {"counter below 16", 3, 1, 1},
      {"block does not fit below 2^64-1", 16, kMax - 2, 3},
  };
  for (const auto& c : cases) {
    Document doc;
    // The default contents end before 0x500, so the widest free run is the tail after this entity
    // and the allocator restarts at 0x501.
    doc.add_entity(point(0x500));
    doc.next_handle = c.next;
    doc.header.handle_seed = c.seed;
    const auto held = held_handles(doc);
    const Handle first = doc.allocate_handles(c.count);
    EXPECT_EQ(first, 0x501u) << c.name;  // just past everything held
    EXPECT_EQ(doc.next_handle, first + c.count) << c.name;
    EXPECT_EQ(doc.header.handle_seed, first + c.count) << c.name;
    // and from there on the counter runs normally
    EXPECT_EQ(doc.allocate_handle(), first + c.count) << c.name;
    EXPECT_FALSE(held.contains(first)) << c.name;
  }
}

TEST(Document, ExhaustedCounterSkipsHandlesHeldNearTheTop) {
  Document doc;
  doc.add_entity(point(kMax));
  doc.add_entity(point(kMax - 1));
  doc.objects.insert_or_assign(0x1000, Dictionary{});
  // A seed of kMax leaves no room for even one handle, which forces the rebase.
  doc.header.handle_seed = kMax;
  // Free runs: 0x30..0xFFF and 0x1001..2^64-3; the wider one wins.
  EXPECT_EQ(doc.allocate_handle(), 0x1001u);
  EXPECT_EQ(doc.allocate_handle(), 0x1002u);
}

TEST(Document, FindEntityByHandle) {
  Document doc;
  EXPECT_EQ(doc.find_entity(0x40), nullptr);  // empty index
  EXPECT_EQ(doc.find_entity_mut(0x40), nullptr);
  doc.add_entity(point(0x40, 1.0));
  doc.add_entity(point(0x41, 2.0));
  doc.add_entity(point(0));  // no handle: kept but not indexed
  ASSERT_NE(doc.find_entity(0x41), nullptr);
  EXPECT_EQ(x_of(doc.find_entity(0x41)), 2.0);
  EXPECT_EQ(doc.find_entity(0x42), nullptr);
  EXPECT_EQ(doc.find_entity_mut(0x42), nullptr);
  EXPECT_EQ(doc.entities.size(), 3u);
  // A stale index position finds nothing rather than reading past the list.
  doc.entity_index[0x99] = 17;
  EXPECT_EQ(doc.find_entity(0x99), nullptr);
  EXPECT_EQ(doc.find_entity_mut(0x99), nullptr);
}

TEST(Document, FindEntityMutCopiesASharedValue) {
  Document doc;
  doc.add_entity(point(0x40, 1.0));
  const Entity* unshared = doc.entities[0].get();
  // Unshared: changed in place.
  doc.find_entity_mut(0x40)->as<Point>().location.x = 5.0;
  // With no other holder, the entity keeps its address.
  EXPECT_EQ(doc.entities[0].get(), unshared);

  // A second holder raises the use count to 2, so the next mutable lookup must copy.
  SharedEntity other_holder = doc.entities[0];  // e.g. a block expansion list
  Entity* changed = doc.find_entity_mut(0x40);
  changed->as<Point>().location.x = 9.0;
  EXPECT_NE(doc.entities[0].get(), other_holder.get());
  EXPECT_EQ(x_of(other_holder.get()), 5.0);
  EXPECT_EQ(x_of(doc.find_entity(0x40)), 9.0);
  // The document's slot now points to a copy, leaving the old value only with other_holder.
  EXPECT_EQ(other_holder.use_count(), 1);
}

TEST(Document, EditJournalKeepsTheValueBeforeTheFirstChange) {
  Document doc;
  doc.add_entity(point(0x40, 1.0));
  doc.add_entity(point(0x41, 2.0));
  auto journal = std::make_shared<EditJournal>();
  register_edit_journal(doc, journal);

  doc.find_entity_mut(0x41)->as<Point>().location.x = 20.0;
  doc.find_entity_mut(0x40)->as<Point>().location.x = 10.0;
  const Entity* after_first = doc.find_entity(0x40);
  // The first change already made the value unshared, so this change keeps the same address.
  doc.find_entity_mut(0x40)->as<Point>().location.x = 11.0;  // second change: in place
  EXPECT_EQ(doc.find_entity(0x40), after_first);

  // The journal records handles in the order of their first change, each once.
  EXPECT_EQ(journal->order(), (std::vector<Handle>{0x41, 0x40}));
  EXPECT_EQ(x_of(journal->saved_value(0x40).get()), 1.0);
  EXPECT_EQ(x_of(journal->saved_value(0x41).get()), 2.0);
  EXPECT_EQ(x_of(doc.find_entity(0x40)), 11.0);

  // The registry knows documents by identity: a copy has none, a move takes it along.
  Document copy = doc;
  EXPECT_EQ(find_edit_journal(copy), nullptr);
  Document moved = std::move(doc);
  EXPECT_EQ(find_edit_journal(moved), journal);
  // Registering nullptr removes the journal for that identity.
  register_edit_journal(moved, nullptr);
  EXPECT_EQ(find_edit_journal(moved), nullptr);
}

}  // namespace
}  // namespace quillmar
