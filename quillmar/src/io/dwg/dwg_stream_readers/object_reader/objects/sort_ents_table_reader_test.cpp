#include "io/dwg/dwg_stream_readers/object_reader/objects/sort_ents_table_reader.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using Entries = std::vector<std::pair<Handle, Handle>>;

Entries entries_of(const SortEntsTable& table) { return Entries(table.entries.begin(), table.entries.end()); }

TEST(SortEntsTableReaderTest, SortHandlesFromTheMainStreamEntitiesFromTheHandleStream) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    testing_support::BitWriter w = testing_support::object_writer(v, 0x70);
    // Entity 0x41 is named twice: it keeps its first place and takes the second sort handle.
    w.bl(3).h(5, 0x90).h(5, 0x91).h(5, 0x92);
    w.handle(4, 0x1F).handle(5, 0x41).handle(5, 0x42).handle(5, 0x41);
    RecordStreams s = testing_support::open_object_record(w.finish_record(500), v);
    const SortEntsTable table = read_sort_ents_table(s);
    EXPECT_EQ(table.block_owner_handle, 0x1Fu);
    EXPECT_EQ(entries_of(table), (Entries{{0x41, 0x92}, {0x42, 0x91}}));
  }
}

TEST(SortEntsTableReaderTest, DamagedCounts) {
  for (const std::int32_t count : {-1, 0, 0x7FFFFFFF, std::int32_t(0x80000000)}) {
    SCOPED_TRACE(count);
    testing_support::BitWriter w = testing_support::object_writer(DwgVersion::AC1018, 0x70);
    w.bl(count).h(5, 0x90);
    w.handle(4, 0x1F).handle(5, 0x41);
    RecordStreams s = testing_support::open_object_record(w.finish_record(500), DwgVersion::AC1018);
    const SortEntsTable table = read_sort_ents_table(s);
    EXPECT_EQ(table.block_owner_handle, 0x1Fu);
    // A huge count reads the one pair there is, and nothing made up past the handles.
    EXPECT_EQ(entries_of(table), count > 0 ? (Entries{{0x41, 0x90}}) : Entries{});
  }
}

}  // namespace
}  // namespace quillmar
