/*
 * Runs read_scale over three file versions and four unit/flag pairs and checks that is_unit_scale
 * always equals the stored bit, and that second_flag stays false because read_scale never sets it.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/scale_reader.hpp"

#include <gtest/gtest.h>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

TEST(ScaleReaderTest, StoredUnitScaleFlagWins) {
  struct Case {
    double paper;
    double drawing;
    bool stored;
  };
  // Each unit pair appears with both flag values, so 1:1 with false and 1:50 with true show that
  // the stored bit wins over the units.
  const Case cases[] = {{1, 1, false}, {1, 1, true}, {1, 50, false}, {1, 50, true}};
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1021, DwgVersion::AC1032}) {
    for (const Case& c : cases) {
      testing_support::BitWriter w = testing_support::object_writer(v, 0x29D);
      w.bs(0).text("1:50").bd(c.paper).bd(c.drawing).b(c.stored);
      RecordStreams s = testing_support::open_object_record(w.finish_record(500), v);
      const Scale scale = read_scale(s);
      EXPECT_EQ(scale.name, "1:50");
      EXPECT_EQ(scale.paper_units, c.paper);
      EXPECT_EQ(scale.drawing_units, c.drawing);
      EXPECT_EQ(scale.is_unit_scale, c.stored);
      EXPECT_FALSE(scale.second_flag);
    }
  }
}

}  // namespace
}  // namespace quillmar
