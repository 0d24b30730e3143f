/*
 * Tests the table content and table cell readers against records written with the test BitWriter
 * and its table-part writers. A sentinel double after each record checks that the reader consumed
 * exactly the written bits. Round trips cover every version, and table-driven cases cover counts
 * of zero or less, linked data, content types, geometry items shared with contents, and merged
 * ranges. The remaining tests check the 100000 cap, lists whose claimed counts outrun the record,
 * and reading every cut of a record, using element_count to bound how many elements a damaged
 * record may produce.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_content_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_cell_reader.hpp"
#include "table_record_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;

constexpr double kSentinel = 4321.25;
constexpr DwgVersion kVersion = DwgVersion::AC1024;

// The sample table content is chosen by whether the version is AC1021 or later.
bool r2007_plus(DwgVersion v) { return v >= DwgVersion::AC1021; }

// Every element of every list of a content, nested lists included.
std::size_t element_count(const TableContent& t) {
  // The borders of every present cell style count too, so the bound below covers every list the
  // readers fill.
  std::size_t n = t.columns.size() + t.rows.size() + t.field_handles.size() + t.merged_ranges.size();
  auto style = [&](const std::optional<ContentCellStyle>& s) { n += s ? s->inner_borders.size() : 0; };
  style(t.cell_style);
  for (const TableColumn& c : t.columns) {
    n += c.custom_data_items.size();
    style(c.cell_style);
  }
  for (const TableRow& r : t.rows) {
    n += r.custom_data_items.size() + r.cells.size();
    style(r.cell_style);
    for (const TableCell& cell : r.cells) {
      n += cell.custom_data_items.size() + cell.contents.size() + cell.geometry_list.size();
      style(cell.cell_style);
      for (const CellContent& content : cell.contents) n += content.attributes.size();
    }
  }
  return n;
}

TEST(TableContentReader, ReadsBackInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const TableContent expected = testing_support::sample_table_content(r2007_plus(v));
    BitWriter w = entity_writer(v);
    testing_support::write_table_content(w, expected);
    w.bd(kSentinel);
    // Reading back the equal content and then the sentinel shows every field was read in the order
    // written.
    RecordStreams s = open_entity_record(w.finish_record(500), v);
    EXPECT_EQ(read_table_content(s, kind_of(v)), expected);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

// The content's own lists and values around its columns and rows.
TEST(TableContentReader, EdgeCases) {
  struct Case {
    std::string label;
    std::function<void(BitWriter&)> write;
    std::function<void(const TableContent&)> check;
  };
  auto no_style = [](BitWriter& w) { testing_support::write_content_cell_style(w, std::nullopt); };
  // A column named "c" with custom data 0, no custom items, no cell style, style id 0 and width
  // 1.0.
  auto empty_column = [&](BitWriter& w) { w.text("c").bl(0).bl(0); no_style(w); w.bl(0).bd(1.0); };
  // A row in its read order: cell count, default cells, custom data 0, no custom items, no style,
  // style id 0 and height 2.0.
  auto row_of = [&](BitWriter& w, int cells) {
    w.bl(cells);
    for (int i = 0; i < cells; ++i) testing_support::write_table_cell(w, TableCell{});
    w.bl(0).bl(0);
    no_style(w);
    w.bl(0).bd(2.0);
  };
  // After the rows: no field handles, no table style, the ranges given, style 0.
  auto tail = [&](BitWriter& w, const std::vector<std::array<std::int32_t, 4>>& ranges) {
    w.bl(0);
    no_style(w);
    w.bl(static_cast<std::int32_t>(ranges.size()));
    for (const auto& r : ranges) w.bl(r[0]).bl(r[1]).bl(r[2]).bl(r[3]);
    // A table style handle of 0, which the reader reports as absent.
    w.handle(5, 0);
  };
  const std::vector<Case> cases = {
      {"a column count of -5 reads no column; the row count follows",
       [&](BitWriter& w) {
         // After the empty name and description, -5 reads no column, so the very next BL, 1, is
         // taken as the row count.
         w.text("").text("").bl(-5).bl(1);
         row_of(w, 1);
         tail(w, {});
       },
       [](const TableContent& t) {
         EXPECT_TRUE(t.columns.empty());
         ASSERT_EQ(t.rows.size(), 1u);
         EXPECT_EQ(t.rows[0].height, 2.0);
       }},
      {"rows keep their own cell counts",
       [&](BitWriter& w) {
         // Three columns, then rows of 2 and 4 cells: each row's count stands alone and nothing
         // ties it to the column count.
         w.text("").text("").bl(3);
         for (int i = 0; i < 3; ++i) empty_column(w);
         w.bl(2);
         row_of(w, 2);
         row_of(w, 4);
         tail(w, {});
       },
       [](const TableContent& t) {
         ASSERT_EQ(t.rows.size(), 2u);
         EXPECT_EQ(t.rows[0].cells.size(), 2u);
         EXPECT_EQ(t.rows[1].cells.size(), 4u);
       }},
      {"a negative range bound is 0; ranges beyond the table are kept; style handle 0 is absent",
       [&](BitWriter& w) {
         w.text("").text("").bl(0).bl(0);
         // The first range's top row of -1 reads as 0; the second range lies beyond a table with
         // no rows or columns and is still kept.
         tail(w, {{-1, 2, 0, 5}, {7, 0, 9, 1}});
       },
       [](const TableContent& t) {
         EXPECT_EQ(t.merged_ranges, (std::vector<CellRange>{{0, 2, 0, 5}, {7, 0, 9, 1}}));
         EXPECT_EQ(t.table_style_handle, std::nullopt);
         EXPECT_EQ(t.cell_style, std::nullopt);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BitWriter w = entity_writer(kVersion);
    c.write(w);
    w.bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(500), kVersion);
    // Every case uses the AC24 stream generation with an AC1024 record.
    c.check(read_table_content(s, StreamReaderKind::AC24));
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

TEST(TableContentReader, ColumnCountsAreCutAt100000) {
  BitWriter w = entity_writer(kVersion);
  // 150000 columns are claimed but only 100000 are written; the reader must stop at the cap and
  // take the next BL as the row count.
  w.text("").text("").bl(150000);
  for (int i = 0; i < 100000; ++i) w.text("").bl(0).bl(0).bl(0).bs(0).bl(0).bd(0.0);
  // Row count 0, field handle count 0, the table's cell style, range count 0, table style handle
  // 0x3A, then the sentinel; reading these right proves no extra column was read.
  w.bl(0).bl(0).bl(0).bs(0).bl(0).handle(5, 0x3A).bd(kSentinel);
  RecordStreams s = open_entity_record(w.finish_record(500), kVersion);
  const TableContent t = read_table_content(s, StreamReaderKind::AC24);
  EXPECT_EQ(t.columns.size(), 100000u);
  EXPECT_TRUE(t.rows.empty());
  EXPECT_EQ(t.table_style_handle, Handle{0x3A});
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
}

// The cell's edge cases, each cell read alone.
TEST(TableCellReader, EdgeCases) {
  struct Case {
    std::string label;
    std::function<void(BitWriter&)> write;
    std::function<void(const TableCell&)> check;
  };
  // Flags, tooltip, custom data and its empty list.
  auto head = [](BitWriter& w) { w.bl(0).text("").bl(0).bl(0); };
  // The cell style these cases write; the last case shows it reads back as the default.
  auto none_style = [](BitWriter& w) { w.bl(1).bs(0); };
  auto geometry_item = [](BitWriter& w, double first) {
    w.bd(first);
    for (int i = 1; i < 10; ++i) w.bd(i);
    // Ten BD values, the first one given, then the trailing BL 5.
    w.bl(5);
  };
  // A content of the given type with attribute count 0 and override word 0; type 2 still needs a
  // handle written after it.
  auto plain_content = [](BitWriter& w, std::int32_t type) { w.bl(type).bl(0).bs(0); };
  const std::vector<Case> cases = {
      {"linked-data word 2 reads nothing more",
       [&](BitWriter& w) {
         head(w);
         // Linked-data word 2 is followed at once by the contents count 1, with nothing of the
         // link in between.
         w.bl(2).bl(1);
         plain_content(w, 2);
         w.handle(5, 0x60);
         none_style(w);
         w.bl(0).bl(0);
       },
       [](const TableCell& c) {
         EXPECT_FALSE(c.has_linked_data);
         ASSERT_EQ(c.contents.size(), 1u);
         EXPECT_EQ(c.contents[0].kind, CellContentKind::Field);
       }},
      {"linked-data word 1 with handle 0",
       [&](BitWriter& w) {
         head(w);
         // Link handle 0, row count 2, column count 3, value -1, then content count 0.
         w.bl(1).handle(5, 0).bl(2).bl(3).bl(-1).bl(0);
         none_style(w);
         w.bl(0).bl(0);
       },
       [](const TableCell& c) {
         EXPECT_TRUE(c.has_linked_data);
         EXPECT_EQ(c.data_link_handle, std::nullopt);
         EXPECT_EQ(c.linked_row_count, 2u);
         EXPECT_EQ(c.linked_column_count, 3u);
         EXPECT_EQ(c.linked_data_value, 0xFFFFFFFFu);
       }},
      {"content type 3 reads its attributes and override word only",
       [&](BitWriter& w) {
         head(w);
         // Linked word 0, one content of type 3, one attribute (handle 0, text "v", BL 4) and
         // override word 0.
         w.bl(0).bl(1).bl(3).bl(1).handle(5, 0).text("v").bl(4).bs(0);
         none_style(w);
         // Style id 7, then geometry word 0.
         w.bl(7).bl(0);
       },
       [](const TableCell& c) {
         ASSERT_EQ(c.contents.size(), 1u);
         EXPECT_EQ(c.contents[0].kind, CellContentKind::None);
         EXPECT_EQ(c.contents[0].attributes, (std::vector<CellAttribute>{{0, "v", 4}}));
         EXPECT_EQ(c.contents[0].format, ContentFormat{});
         EXPECT_EQ(c.style_id, 7u);
       }},
      {"three contents and two geometry items",
       [&](BitWriter& w) {
         head(w);
         w.bl(0).bl(3);
         for (int i = 0; i < 3; ++i) plain_content(w, 0);
         none_style(w);
         // Style id 0, geometry word 1, flags 9, values 1 and 2, handle 0x61 and two geometry
         // items.
         w.bl(0).bl(1).bl(9).bd(1).bd(2).handle(5, 0x61).bl(2);
         geometry_item(w, 100);
         geometry_item(w, 200);
       },
       [](const TableCell& c) {
         ASSERT_EQ(c.contents.size(), 3u);
         ASSERT_EQ(c.geometry_list.size(), 2u);
         EXPECT_EQ(c.contents[0].geometry, c.geometry_list[0]);
         EXPECT_EQ(c.contents[1].geometry, c.geometry_list[1]);
         // No third geometry item exists, so the third content keeps no geometry.
         EXPECT_EQ(c.contents[2].geometry, std::nullopt);
         EXPECT_EQ(c.geometry, c.geometry_list[0]);
         EXPECT_EQ(c.geometry_list[1].values[0], 200.0);
         EXPECT_EQ(c.geometry_flags, 9u);
         EXPECT_EQ(c.geometry_handle, Handle{0x61});
       }},
      {"one content and three geometry items",
       [&](BitWriter& w) {
         head(w);
         w.bl(0).bl(1);
         plain_content(w, 0);
         none_style(w);
         // One content against three items: only the first item is copied onto a content, while
         // the count and the list keep all three.
         w.bl(0).bl(1).bl(0).bd(0).bd(0).handle(5, 0).bl(3);
         for (int i = 0; i < 3; ++i) geometry_item(w, i);
       },
       [](const TableCell& c) {
         EXPECT_EQ(c.geometry_list.size(), 3u);
         EXPECT_EQ(c.geometry_count, 3u);
         EXPECT_EQ(c.contents[0].geometry, c.geometry_list[0]);
       }},
      {"a geometry count of -4 after the flags, values and handle",
       [&](BitWriter& w) {
         head(w);
         w.bl(0).bl(0);
         none_style(w);
         // The geometry fields ahead of the count are read before the count of -4 empties the
         // list.
         w.bl(0).bl(1).bl(6).bd(1.5).bd(2.5).handle(5, 0x62).bl(-4);
       },
       [](const TableCell& c) {
         EXPECT_EQ(c.geometry_count, 0u);
         EXPECT_TRUE(c.geometry_list.empty());
         EXPECT_EQ(c.geometry_flags, 6u);
         EXPECT_EQ(c.geometry_values, (std::array<double, 2>{1.5, 2.5}));
         EXPECT_EQ(c.geometry, std::nullopt);
       }},
      {"no geometry",
       [&](BitWriter& w) {
         head(w);
         w.bl(0).bl(0);
         none_style(w);
         w.bl(0).bl(0);
       },
       [](const TableCell& c) { EXPECT_EQ(c, TableCell{}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BitWriter w = entity_writer(kVersion);
    c.write(w);
    w.bd(kSentinel);
    RecordStreams s = open_entity_record(w.finish_record(500), kVersion);
    c.check(read_table_cell(s, StreamReaderKind::AC24));
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

// Records whose every list claims 100000 elements, the first element of each opening the next
// list: only elements that start inside the record are made, at once.
TEST(TableContentReader, ClaimedCountsMakeNoMoreThanTheRecordHolds) {
  // Each record claims 100000 elements for one or more lists; the first covers columns and their
  // custom items, the second rows, cells, custom data, contents and attributes.
  const std::vector<std::function<void(BitWriter&)>> records = {
      [](BitWriter& w) { w.text("").text("").bl(100000).text("").bl(0).bl(100000).text("").bl(0).bl(4).bl(100000); },
      [](BitWriter& w) {
        // rows, cells, custom data of the cell, contents, attributes
        w.text("").text("").bl(0).bl(100000).bl(100000).bl(0).text("").bl(0).bl(100000);
        // This custom item's data value is a long of 7, per the writer's layout.
        w.text("").bl(0).bl(1).bl(7).bl(0).text("").text("");  // one custom item: a long 7
        w.bl(0).bl(100000).bl(4).handle(5, 0x63).bl(100000).handle(5, 0).text("a").bl(0);
      },
      [](BitWriter& w) {
        // geometry, field handles, borders and merged ranges
        w.text("").text("").bl(0).bl(1).bl(1).bl(0).text("").bl(0).bl(0).bl(0).bl(0).bl(1).bs(0).bl(0);
        // One geometry item list claims 100000 after the flags, two values and a zero handle.
        w.bl(1).bl(0).bd(0).bd(0).handle(5, 0).bl(100000);
      },
      [](BitWriter& w) { w.text("").text("").bl(0).bl(0).bl(100000).handle(5, 1).handle(5, 2); },
      [](BitWriter& w) {
        w.text("").text("").bl(0).bl(0).bl(0).bl(5).bs(1).bl(0).bl(0).cmc_value(Color::by_block()).bl(0);
        testing_support::write_content_format(w, ContentFormat{});
        w.bs(0).bl(100000).bl(16);
      },
      [](BitWriter& w) { w.text("").text("").bl(0).bl(0).bl(0).bl(1).bs(0).bl(100000).bl(1).bl(2); },
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    // Each record is read in an older and a newer version.
    for (const DwgVersion v : {DwgVersion::AC1018, DwgVersion::AC1032}) {
      BitWriter w = entity_writer(v);
      records[i](w);
      const testing_support::WrittenRecord record = w.finish_record(500);
      RecordStreams s = open_entity_record(record, v);
      const TableContent t = read_table_content(s, kind_of(v));
      // Every element takes at least two bits, so the elements made stay within the record's bits
      // divided by two.
      EXPECT_LE(element_count(t), record.body.size() * 8 / 2);
      // At least one element is made, so the lists are really read before the data runs out.
      EXPECT_GE(element_count(t), 1u);
    }
  }
}

TEST(TableContentReader, CutRecordsReadWithoutFailing) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1021, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    testing_support::write_table_content(w, testing_support::sample_table_content(r2007_plus(v)));
    const testing_support::WrittenRecord record = w.finish_record(500);
    // The reader runs once for each cut of the sample record the helper makes.
    testing_support::for_each_cut(record, v, [&](RecordStreams& s, std::size_t cut) {
      const TableContent t = read_table_content(s, kind_of(v));
      // A cut record can yield no more elements than eight per unit of the cut plus 64.
      EXPECT_LE(element_count(t), cut * 8 + 64);
    });
  }
}

}  // namespace
}  // namespace quillmar
