/*
 * Builds default ACAD_TABLE grids and applies geometry to them: the box comes from summed column
 * widths and row heights, translate moves only the insertion point, and transform maps the point
 * and both directions and rescales the grid sizes.
 */
#include "entities/acad_table.hpp"

namespace quillmar {

AcadTable AcadTable::make(std::size_t row_count, std::size_t column_count) {
  AcadTable table;
  table.content.rows.resize(row_count);
  for (TableRow& row : table.content.rows) row.cells.resize(column_count);
  table.content.columns.resize(column_count);
  return table;
}

BoundingBox AcadTable::get_bounding_box() const {
  double width = 0.0;
  for (const TableColumn& column : content.columns) width += column.width;
  double height = 0.0;
  for (const TableRow& row : content.rows) height += row.height;
  return {insertion_point, {insertion_point.x + width, insertion_point.y + height, insertion_point.z}};
}

void AcadTable::translate(const Vector3D& offset) { insertion_point += offset; }

void AcadTable::transform(const Matrix4& m) {
  insertion_point = m.transform_point(insertion_point);
  horizontal_direction = m.transform_normal(horizontal_direction);
  normal = m.transform_normal(normal);
  // One factor, from the X axis, scales both widths and heights: under a scale of (2, 3, 1) a row
  // of height 0.5 becomes 1.0, not 1.5.
  const double k = m.x_axis_scale();
  for (TableColumn& column : content.columns) column.width *= k;
  for (TableRow& row : content.rows) row.height *= k;
}

}  // namespace quillmar
