#pragma once
// The grid of a table: its columns, its rows with their cells, the cells' contents with their
// values and formats, and the cell styles at every level. One model serves the ACAD_TABLE entity
// (both record layouts) and the TABLECONTENT object; a field a reader does not fill keeps the
// default given here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// One typed value of a cell content, a custom data item or a field.
struct TableDataValue {
  std::uint32_t flags = 0;  // R2007+; bit 0: no value data follows
  std::uint32_t raw_data_type = 0;
  // 0 unknown, 1 long, 2 double, 4 string, 8 date, 16 2D point, 32 3D point, 64 object handle,
  // 128 buffer, 256 result buffer, 512 general; any other read value is 0.
  std::uint32_t data_type = 0;
  double real_value = 0.0;  // a long, a double or an unknown-typed value
  std::string text_value;
  std::vector<std::uint8_t> date_bytes;
  Vector3D point;
  std::optional<Handle> handle;  // present whenever an object-handle value was read, 0 included
  std::int32_t payload_size = 0;  // the count in front of a date or point value, as read
  std::uint32_t raw_unit_type = 0;
  std::uint32_t unit_type = 0;  // 0 none, 1 distance, 2 angle, 4 area, 8 volume, 16 currency, 32 percentage
  std::string format_string;
  std::string value_string;

  friend bool operator==(const TableDataValue&, const TableDataValue&) = default;
};

// How a cell content is shown. The defaults are those of a content without a format override.
struct ContentFormat {
  std::uint32_t property_override_flags = 0;
  std::uint32_t property_flags = 0;
  std::uint32_t value_data_type = 0;
  std::uint32_t value_unit_type = 0;
  std::string value_format_string;
  double rotation = 0.0;
  double block_scale = 1.0;
  std::uint32_t alignment = 0;
  Color color = Color::by_block();
  std::optional<Handle> text_style_handle;
  double text_height = 0.18;

  friend bool operator==(const ContentFormat&, const ContentFormat&) = default;
};

// One border of a content cell style (a TABLESTYLE's borders are `CellBorder`s).
struct ContentCellBorder {
  std::uint32_t property_overrides = 0;
  std::uint16_t border_type = 1;  // 1 single, 2 double
  Color color = Color::by_block();
  LineWeight line_weight = LineWeight::by_layer();
  std::optional<Handle> linetype_handle;
  bool invisible = false;
  double double_line_spacing = 0.0;

  friend bool operator==(const ContentCellBorder&, const ContentCellBorder&) = default;
};

// An inside border: edge flag 16 (vertical) or 32 (horizontal).
struct EdgeBorder {
  std::uint32_t edge_flags = 0;
  ContentCellBorder border;

  friend bool operator==(const EdgeBorder&, const EdgeBorder&) = default;
};

enum class CellStyleKind : std::uint8_t { Cell = 1, Row = 2, Column = 3, FormattedTableData = 4, Table = 5 };

// The cell style of a whole table, a column, a row or a cell.
struct ContentCellStyle {
  CellStyleKind kind = CellStyleKind::Cell;
  std::uint32_t property_override_flags = 0;
  std::uint32_t merge_flags = 0;
  Color background_color = Color::by_block();
  bool is_background_filled = false;
  std::uint32_t content_layout = 0;
  ContentFormat format;
  std::uint16_t margin_override_flags = 0;
  double vertical_margin = 0.06;
  double horizontal_margin = 0.06;
  double bottom_margin = 0.06;
  double right_margin = 0.06;
  double horizontal_spacing = 0.0;
  double vertical_spacing = 0.0;
  ContentCellBorder top_border;     // edge flag 1
  ContentCellBorder right_border;   // edge flag 2
  ContentCellBorder bottom_border;  // edge flag 4
  ContentCellBorder left_border;    // edge flag 8
  std::vector<EdgeBorder> inner_borders;
  std::uint32_t edge_flags = 0;  // the edges of every border entry taken
  std::string name;

  friend bool operator==(const ContentCellStyle&, const ContentCellStyle&) = default;
};

// A named custom value of a column, a row or a cell.
struct CustomDataItem {
  std::string name;
  TableDataValue value;

  friend bool operator==(const CustomDataItem&, const CustomDataItem&) = default;
};

// The value of an attribute of a block cell.
struct CellAttribute {
  Handle attdef_handle = 0;  // as read, 0 included
  std::string value;
  std::uint32_t trailing_value = 0;

  friend bool operator==(const CellAttribute&, const CellAttribute&) = default;
};

struct ContentGeometry {
  std::array<double, 10> values{};
  std::uint32_t trailing_value = 0;

  friend bool operator==(const ContentGeometry&, const ContentGeometry&) = default;
};

enum class CellContentKind : std::uint8_t { None = 0, Value = 1, Field = 2, Block = 4 };

struct CellContent {
  CellContentKind kind = CellContentKind::None;
  TableDataValue value;  // a Value content's value
  std::optional<Handle> field_handle;
  std::optional<Handle> block_handle;
  std::vector<CellAttribute> attributes;
  ContentFormat format;
  std::optional<ContentGeometry> geometry;

  friend bool operator==(const CellContent&, const CellContent&) = default;
};

struct TableCell {
  std::uint32_t flags = 0;
  std::string tooltip;
  std::uint32_t custom_data = 0;
  std::vector<CustomDataItem> custom_data_items;
  bool has_linked_data = false;
  std::optional<Handle> data_link_handle;
  std::uint32_t linked_row_count = 0;
  std::uint32_t linked_column_count = 0;
  std::uint32_t linked_data_value = 0;
  std::vector<CellContent> contents;
  std::optional<ContentCellStyle> cell_style;
  std::uint32_t style_id = 0;
  std::uint32_t geometry_flags = 0;
  std::array<double, 2> geometry_values{};
  std::optional<Handle> geometry_handle;
  std::uint32_t geometry_count = 0;  // the count as read, capped to 0..100000
  std::vector<ContentGeometry> geometry_list;
  std::optional<ContentGeometry> geometry;  // a copy of the first item of the list
  // Filled only from ACAD_TABLE records before R2010.
  std::optional<Handle> content_handle;
  double rotation = 0.0;
  double scale_factor = 1.0;
  double block_scale = 1.0;
  std::uint32_t merged_width = 1;
  std::uint32_t merged_height = 1;
  std::uint32_t value_header = 0;  // the word an R2007 cell carries in front of its value
  std::uint32_t merged_value = 0;
  std::uint16_t virtual_edge = 0;
  std::uint8_t cell_type = 1;  // 1 text, 2 block
  bool autofit = false;
  std::uint8_t cell_flag_byte = 0;

  friend bool operator==(const TableCell&, const TableCell&) = default;
};

struct TableColumn {
  std::optional<ContentCellStyle> cell_style;
  std::string name;
  std::vector<CustomDataItem> custom_data_items;
  double width = 2.5;
  std::uint32_t custom_data = 0;
  std::uint32_t style_id = 0;

  friend bool operator==(const TableColumn&, const TableColumn&) = default;
};

struct TableRow {
  std::optional<ContentCellStyle> cell_style;
  std::vector<TableCell> cells;  // one per column, in column order
  std::vector<CustomDataItem> custom_data_items;
  double height = 0.25;
  std::uint32_t custom_data = 0;
  std::uint32_t style_id = 0;

  friend bool operator==(const TableRow&, const TableRow&) = default;
};

// A merged range of cells, as the file numbers them (never checked against the table's size).
struct CellRange {
  std::uint64_t top_row = 0;
  std::uint64_t left_column = 0;
  std::uint64_t bottom_row = 0;
  std::uint64_t right_column = 0;

  friend bool operator==(const CellRange&, const CellRange&) = default;
};

struct TableContent {
  std::optional<ContentCellStyle> cell_style;  // the style of the whole table
  std::string name;
  std::string description;
  std::vector<TableColumn> columns;  // left to right
  std::vector<TableRow> rows;        // top to bottom
  std::vector<Handle> field_handles;  // as read, 0 included
  std::vector<CellRange> merged_ranges;
  std::optional<Handle> table_style_handle;

  friend bool operator==(const TableContent&, const TableContent&) = default;
};

}  // namespace quillmar
