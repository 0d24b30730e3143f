/*
 * Checks read_group on every DWG version against a table of flag values and member counts, writing
 * a GROUP record per case and comparing each decoded field with what was written.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/group_reader.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

TEST(GroupReaderTest, FlagsAndMembers) {
  // written is how many handles the record really holds and read is how many read_group must
  // return, e.g. count 0x7FFFFFFF with 4 written yields 4.
  struct Case {
    std::uint16_t unnamed;
    std::uint16_t selectable;
    std::int32_t count;
    std::size_t written;
    std::size_t read;
  };
  // A count past the handles stops where they end; -1 and -2^31 read none.
  const Case cases[] = {{2, 1, 3, 3, 3}, {0, 0, 0, 2, 0}, {1, 0, -1, 2, 0}, {1, 1, 0x7FFFFFFF, 4, 4},
                        {1, 1, std::int32_t(0x80000000), 2, 0}};
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " count " << c.count);
      BitWriter w = testing_support::object_writer(v, 0x257);
      w.text("Hatch set").bs(c.unnamed).bs(c.selectable).bl(c.count);
      std::vector<Handle> members;
      for (std::size_t i = 0; i < c.written; ++i) {
        // Member handles count up from 0x250, so each case writes a distinct, ordered list.
        members.push_back(0x250 + i);
        w.handle(5, members.back());
      }
      RecordStreams s = testing_support::open_object_record(w.finish_record(72), v);
      const Group g = read_group(s);
      EXPECT_EQ(g.description, "Hatch set");
      EXPECT_EQ(g.name, "");
      EXPECT_EQ(g.unnamed, c.unnamed != 0);
      EXPECT_EQ(g.selectable, c.selectable != 0);
      // The expected list is the first read handles written, e.g. count 3 with 3 written keeps all
      // three and count 0 with 2 written keeps none.
      EXPECT_EQ(g.entity_handles, std::vector<Handle>(members.begin(), members.begin() + c.read));
    }
  }
}

}  // namespace
}  // namespace quillmar
