/*
 * Checks FIELDLIST counts: each case writes a count, the flag and handles 0x100, 0x101, and so on,
 * then checks the read size and the last handle.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/field_list_reader.hpp"

#include <gtest/gtest.h>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

TEST(FieldListReaderTest, CountIsCutAt20000) {
  struct Case {
    std::int32_t count;
    std::size_t written;
    std::size_t read;
  };
  // 30000 is cut to 20000 although 20001 handles are written; -1 reads none; 0x7FFFFFFF stops at
  // the 3 handles present.
  const Case cases[] = {{2, 2, 2}, {30000, 20001, 20000}, {-1, 1, 0}, {0x7FFFFFFF, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    testing_support::BitWriter w = testing_support::object_writer(DwgVersion::AC1024, 0x30);
    w.bl(c.count).b(true);
    for (std::size_t i = 0; i < c.written; ++i) w.handle(5, 0x100 + i);
    RecordStreams s = testing_support::open_object_record(w.finish_record(500), DwgVersion::AC1024);
    const FieldList list = read_field_list(s);
    EXPECT_TRUE(list.list_flag);
    ASSERT_EQ(list.field_handles.size(), c.read);
    if (c.read > 0) {
      EXPECT_EQ(list.field_handles.back(), 0x100 + c.read - 1);
    }
  }
}

}  // namespace
}  // namespace quillmar
