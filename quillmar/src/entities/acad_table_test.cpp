/*
 * Tests AcadTable: the defaults produced by make, the bounding box built from summed sizes,
 * translate, transform under scaling, translation and mirroring, and deep copying through clone.
 * placed_table gives a table with known sizes, so every expected box and scaled size can be worked
 * out with small numbers.
 */
#include "entities/acad_table.hpp"

#include <gtest/gtest.h>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

// A table at (1, 2, 3) with row heights 0.5 and 1.0 and column widths 2, 3 and 4.
AcadTable placed_table() {
  AcadTable t = AcadTable::make(2, 3);
  t.insertion_point = {1, 2, 3};
  t.content.rows[0].height = 0.5;
  t.content.rows[1].height = 1.0;
  // Column widths 2, 3 and 4 sum to 9; row heights 0.5 and 1.0 sum to 1.5.
  for (std::size_t i = 0; i < 3; ++i) t.content.columns[i].width = 2.0 + static_cast<double>(i);
  return t;
}

TEST(AcadTable, DefaultTables) {
  const AcadTable t = AcadTable::make(3, 3);
  EXPECT_EQ(t.kind(), EntityKind::AcadTable);
  EXPECT_EQ(t.get_type_name(), "ACAD_TABLE");
  EXPECT_EQ(t.get_common(), EntityCommon{});
  ASSERT_EQ(t.content.rows.size(), 3u);
  ASSERT_EQ(t.content.columns.size(), 3u);
  for (const TableRow& row : t.content.rows) {
    EXPECT_EQ(row.height, 0.25);
    ASSERT_EQ(row.cells.size(), 3u);
    for (const TableCell& cell : row.cells) {
      EXPECT_EQ(cell.merged_width, 1u);
      EXPECT_EQ(cell.merged_height, 1u);
      EXPECT_EQ(cell.cell_type, 1);
      EXPECT_EQ(cell.scale_factor, 1.0);
      EXPECT_EQ(cell.block_scale, 1.0);
      EXPECT_TRUE(cell.contents.empty());
      EXPECT_EQ(cell.cell_style, std::nullopt);
    }
    EXPECT_EQ(row.cell_style, std::nullopt);
    EXPECT_TRUE(row.custom_data_items.empty());
  }
  for (const TableColumn& column : t.content.columns) {
    EXPECT_EQ(column.width, 2.5);
    EXPECT_TRUE(column.name.empty());
  }
  // Three columns of 2.5 and three rows of 0.25 from the origin: (7.5, 0.75, 0).
  EXPECT_EQ(t.get_bounding_box(), (BoundingBox{{0, 0, 0}, {7.5, 0.75, 0}}));

  const AcadTable empty = AcadTable::make(0, 0);
  EXPECT_TRUE(empty.content.rows.empty() && empty.content.columns.empty());
  // With no rows or columns the content equals a default TableContent.
  EXPECT_EQ(empty.content, TableContent{});
  EXPECT_EQ(empty.horizontal_direction, (Vector3D{1, 0, 0}));
  EXPECT_EQ(empty.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(empty.break_flow_direction, 1);
  EXPECT_EQ(empty.content_flags, 38);
  // No sizes to sum, so the box shrinks to the insertion point.
  EXPECT_EQ(empty.get_bounding_box(), (BoundingBox{{0, 0, 0}, {0, 0, 0}}));
  // The optional parts are absent, which is not the same as present and empty.
  EXPECT_EQ(empty.overrides, std::nullopt);
  EXPECT_EQ(empty.border_color_overrides, std::nullopt);
  EXPECT_FALSE(empty.has_border_color_overrides);

  // Rows are still made when there are no columns, each with no cells.
  const AcadTable no_columns = AcadTable::make(2, 0);
  ASSERT_EQ(no_columns.content.rows.size(), 2u);
  EXPECT_TRUE(no_columns.content.rows[1].cells.empty());
  EXPECT_TRUE(no_columns.content.columns.empty());
}

TEST(AcadTable, BoxAndTranslate) {
  AcadTable t = placed_table();
  // From (1, 2, 3) to (1 + 9, 2 + 1.5, 3) = (10, 3.5, 3).
  EXPECT_EQ(t.get_bounding_box(), (BoundingBox{{1, 2, 3}, {10, 3.5, 3}}));
  t.horizontal_direction = {2, 0, 0};
  // Only the insertion point moves: the direction and the row heights stay as they were.
  t.translate({1, 2, 3});
  EXPECT_EQ(t.insertion_point, (Vector3D{2, 4, 6}));
  EXPECT_EQ(t.horizontal_direction, (Vector3D{2, 0, 0}));
  EXPECT_EQ(t.content.rows[0].height, 0.5);
}

TEST(AcadTable, Transforms) {
  {
    AcadTable t = placed_table();
    // Both sizes follow the X factor 2: heights 0.5 and 1.0 become 1.0 and 2.0, width 4 becomes 8,
    // while the point (1, 2, 3) becomes (2, 6, 3).
    t.scale_xyz({2, 3, 1});
    expect_near(t.insertion_point, {2, 6, 3});
    EXPECT_EQ(t.content.rows[0].height, 1.0);
    EXPECT_EQ(t.content.rows[1].height, 2.0);
    EXPECT_EQ(t.content.columns[2].width, 8.0);
  }
  {
    AcadTable t = placed_table();
    t.horizontal_direction = {2, 0, 0};
    t.normal = {0, 0, 3};
    // A pure translation shifts the point; the expected direction and normal come back with length
    // 1, and the X-axis scale of 1 leaves sizes alone.
    t.transform(Matrix4::translation({5, 0, 0}));
    expect_near(t.insertion_point, {6, 2, 3});
    expect_near(t.horizontal_direction, {1, 0, 0});
    expect_near(t.normal, {0, 0, 1});
    EXPECT_EQ(t.content.columns[0].width, 2.0);
  }
  {
    AcadTable t = placed_table();
    t.horizontal_direction = {0.6, 0.8, 0};
    // Mirroring negates x in the point and the direction; the mirrored X axis still has length 1,
    // so heights and widths are unchanged.
    t.mirror_x();
    expect_near(t.insertion_point, {-1, 2, 3});
    expect_near(t.horizontal_direction, {-0.6, 0.8, 0});
    EXPECT_EQ(t.content.rows[1].height, 1.0);
    EXPECT_EQ(t.content.columns[1].width, 3.0);
  }
}

TEST(AcadTable, CopiesOwnEverything) {
  AcadTable t = placed_table();
  t.content.rows[0].cells[0].contents.emplace_back().value.text_value = "a";
  t.border_visibility_overrides = TableBorderVisibilityOverrides{{true}, 1};
  // clone must copy the nested cell contents: changing the copy's text below leaves the original's
  // "a".
  const SharedEntity shared = make_shared_entity(t);
  const SharedEntity copy = shared->clone();
  copy->as<AcadTable>().content.rows[0].cells[0].contents[0].value.text_value = "b";
  EXPECT_EQ(shared->as<AcadTable>().content.rows[0].cells[0].contents[0].value.text_value, "a");
  EXPECT_EQ(copy->as<AcadTable>().border_visibility_overrides, t.border_visibility_overrides);
}

}  // namespace
}  // namespace quillmar
