// The DATATABLE objects of the fixture drawings against the DXF export of the same drawing: 180
// rows of four columns, each cell one value coded by its column's type.

#include <gtest/gtest.h>

#include <string>

#include "built_drawing.hpp"
#include "dwg_sections.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"
#include "objects/class_object.hpp"

namespace quillmar {
namespace {

// One fixture file and the handle of its data table object.
struct Drawing {
  const char* file;
  Handle table;
};

// The same table in four file versions; each file stores it under a different handle.
constexpr Drawing kDrawings[] = {
    {"example_r13.dwg", 0x105E}, {"example_r14.dwg", 0xD62}, {"example_2000.dwg", 0xB2C}, {"example_2004.dwg", 0xB2F}};

// Builds each drawing fully and checks the table as decoded through the document's object map.
TEST(ClassObjectFixtures, DataTablesEqualTheDxfExport) {
  REQUIRE_FIXTURES(root);
  for (const Drawing& d : kDrawings) {
    SCOPED_TRACE(d.file);
    const auto built = testing_support::build_drawing(root / "dwg" / "versions" / d.file);
    ASSERT_TRUE(built);
    const auto found = built->document.objects.find(d.table);
    ASSERT_NE(found, built->document.objects.end());
    // std::get throws if the object is not a ClassObject holding a DataTable, which fails the
    // test.
    const auto& table = std::get<DataTable>(std::get<ClassObject>(found->second).data);
    EXPECT_EQ(table.flags, 2);
    EXPECT_EQ(table.row_count, 180);
    ASSERT_EQ(table.columns.size(), 4u);
    const std::int32_t types[] = {2, 1, 1, 6};
    for (std::size_t c = 0; c < 4; ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(table.columns[c].column_type, types[c]);
      ASSERT_EQ(table.columns[c].cells.size(), 180u);
      for (std::size_t r = 0; r < 180; ++r) {
        const DataTableCell& cell = table.columns[c].cells[r];
        EXPECT_EQ(cell.value_type, types[c]);
        // Only column 0 holds non-zero numbers. Rows 0 and 9 give 1127, rows 18, 27, 36, 45 and 54
        // give 360, and every other row gives 0. Columns 1 and 2 are BL columns whose values are
        // all 0.
        const double number = c != 0 ? 0.0 : r == 0 || r == 9 ? 1127.0 : r >= 18 && r <= 54 && r % 9 == 0 ? 360.0 : 0.0;
        EXPECT_EQ(cell.number, number) << r;
        // Column 3 holds consecutive handles just after the table's own. For example, row 0 of the
        // R13 file expects 0x105F and row 179 expects 0x1112.
        EXPECT_EQ(cell.handle, c == 3 ? d.table + 1 + r : 0u) << r;
      }
    }
  }
}

// Read with one value per cell, each record ends exactly where its data and handles end.
TEST(ClassObjectFixtures, DataTablesEndWithTheirData) {
  REQUIRE_FIXTURES(root);
  for (const Drawing& d : kDrawings) {
    SCOPED_TRACE(d.file);
    // Opens the raw sections instead of building the document, so the record's streams can be
    // inspected right after the table reader stops.
    auto dwg = testing_support::OpenedDwg::open(root / "dwg" / "versions" / d.file);
    ASSERT_TRUE(dwg);
    const auto handles = dwg->section("AcDb:Handles");
    auto objects = dwg->section("AcDb:AcDbObjects");
    ASSERT_TRUE(handles && objects);
    const ObjectMap map = read_object_map(*handles);
    // The offset passed to open_record is the handle map's position less the header's objects
    // offset.
    const std::int64_t offset = map.at(d.table) - dwg->header.ac15_objects_offset;
    const auto section = ObjectSectionReader::create(std::move(*objects), dwg->version, {}, dwg->encoding());
    ASSERT_TRUE(section);
    auto streams = section->open_record(static_cast<std::uint64_t>(offset));
    ASSERT_TRUE(streams);
    // The common data and the table are read only to advance the streams; their values are
    // discarded.
    const StreamReaderKind kind = section->stream_kind();
    (void)read_object_common_data(kind, dwg->version, *streams, 0);
    (void)read_data_table(*streams);
    // The main stream must stop exactly at the data end, which shows that one value per cell
    // consumes the whole payload.
    EXPECT_EQ(streams->main.bit_position(), streams->data_end);
    ASSERT_TRUE(streams->handles);
    EXPECT_LT(streams->handles->remaining_bits(), 8u);  // the padding to the record's last byte
  }
}

}  // namespace
}  // namespace quillmar
