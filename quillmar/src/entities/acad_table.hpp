#pragma once
// The table entity (ACAD_TABLE): a grid of cells placed at an insertion point and drawn through
// an anonymous block. The grid is its `TableContent`; records before R2010 add overrides of the
// table style, records from R2010 their break data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "entities/entity.hpp"
#include "entities/table_content.hpp"

namespace quillmar {

// The overrides of the table style that a record before R2010 carries for the whole table. The
// row-kind lists hold one element per set flag bit of their group (title, header, data rows), in
// bit order, so a list does not say which row kind an element belongs to.
struct TableOverrides {
  std::uint32_t flags = 0;
  std::optional<bool> title_suppressed;   // 0x01
  std::optional<bool> header_suppressed;  // never read
  std::optional<std::int16_t> flow_direction;         // 0x04
  std::optional<double> horizontal_cell_margin;       // 0x08
  std::optional<double> vertical_cell_margin;         // 0x10
  std::vector<Color> text_colors;                     // 0x20, 0x40, 0x80
  std::vector<bool> fill_none_flags;                  // 0x100, 0x200, 0x400
  std::vector<Color> fill_colors;                     // 0x800, 0x1000, 0x2000
  std::vector<std::int16_t> alignments;               // 0x4000, 0x8000, 0x10000
  std::vector<Handle> text_style_handles;             // 0x20000, 0x40000, 0x80000; as read
  std::vector<double> text_heights;                   // 0x100000, 0x200000, 0x400000

  friend bool operator==(const TableOverrides&, const TableOverrides&) = default;
};

// The border overrides of a record before R2010: one value per border position (0 to 17) whose
// bit is set in `mask`, in ascending bit order.
struct TableBorderColorOverrides {
  std::vector<Color> colors;
  std::uint32_t mask = 0;
  friend bool operator==(const TableBorderColorOverrides&, const TableBorderColorOverrides&) = default;
};

struct TableBorderLineWeightOverrides {
  std::vector<LineWeight> line_weights;
  std::uint32_t mask = 0;
  friend bool operator==(const TableBorderLineWeightOverrides&, const TableBorderLineWeightOverrides&) = default;
};

struct TableBorderVisibilityOverrides {
  std::vector<bool> visible;
  std::uint32_t mask = 0;
  friend bool operator==(const TableBorderVisibilityOverrides&, const TableBorderVisibilityOverrides&) = default;
};

// The bits of a border override mask: the 18 border positions.
inline constexpr std::uint32_t kTableBorderPositions = 18;

struct TableBreakHeight {
  Vector3D position;
  double height = 0.0;
  std::int32_t flags = 0;
  friend bool operator==(const TableBreakHeight&, const TableBreakHeight&) = default;
};

struct TableBreakRow {
  Vector3D position;
  std::int32_t start_row = 0;
  std::int32_t end_row = 0;
  friend bool operator==(const TableBreakRow&, const TableBreakRow&) = default;
};

struct AcadTable : EntityBase<AcadTable, EntityKind::AcadTable> {
  static constexpr std::string_view type_name = "ACAD_TABLE";

  TableContent content;
  std::optional<Handle> block_record_handle;
  // The handle R2010+ records carry ahead of their table content; used by no operation.
  std::optional<Handle> auxiliary_handle;
  std::optional<TableOverrides> overrides;
  std::optional<TableBorderColorOverrides> border_color_overrides;
  std::optional<TableBorderLineWeightOverrides> border_line_weight_overrides;
  std::optional<TableBorderVisibilityOverrides> border_visibility_overrides;
  std::vector<TableBreakHeight> break_heights;
  std::vector<TableBreakRow> break_rows;
  Vector3D insertion_point;
  Vector3D horizontal_direction{1.0, 0.0, 0.0};
  Vector3D normal{0.0, 0.0, 1.0};
  double break_spacing = 0.0;
  std::int32_t break_option_flags = 0;
  std::uint8_t break_flow_direction = 1;  // 1 right, 2 vertical, 4 left
  // The word R2010+ records carry after their content; 0 for older records.
  std::uint16_t content_flags = 38;
  // The header values of R2010+ records and the first word of older ones, as read.
  std::uint8_t header_byte = 0;
  std::uint32_t header_long = 0;
  std::uint32_t header_flag = 0;
  std::int32_t table_value_flag = 0;
  // Whether the record carried the optional parts above.
  bool has_table_overrides = false;
  bool has_border_color_overrides = false;
  bool has_border_line_weight_overrides = false;
  bool has_border_visibility_overrides = false;

  // `row_count` rows of height 0.25, each with `column_count` default cells, and
  // `column_count` columns of width 2.5; every other field at its default.
  static AcadTable make(std::size_t row_count, std::size_t column_count);

  // From the insertion point towards +x and +y by the sum of the column widths and the sum of
  // the row heights, whatever the direction and the normal.
  BoundingBox get_bounding_box() const override;
  // Moves the insertion point only.
  void translate(const Vector3D& offset) override;
  // The insertion point as a point, the direction and the normal as normals; every width and
  // height scaled by the length of the image of the X axis.
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
