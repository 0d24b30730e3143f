/*
 * Serializes table record parts into a BitWriter in reader order, choosing fields by the writer's
 * version. From R2007, values also carry flags, a unit type and format texts, and strings switch
 * from NUL-ended bytes to 16-bit units. Lists go out as a count, then their items. A cell writes
 * its custom data, linked data, contents, style and geometry. A table content writes columns, rows
 * of cells, field handles, its style, merged ranges and its style handle. The sample builders fill
 * every part with values away from their defaults.
 */
#include "table_record_writers.hpp"

#include <vector>

namespace testing_support {

using namespace quillmar;

namespace {

// AC1021 and later count as R2007-and-up for every version switch in this file.
bool r2007_plus(const BitWriter& w) { return w.version() >= DwgVersion::AC1021; }

void write_border(BitWriter& w, const ContentCellBorder& b) {
  // Written order: override flags, border type, color, line-weight word, linetype handle,
  // invisible flag, then double-line spacing.
  w.bl(static_cast<std::int32_t>(b.property_overrides)).bl(b.border_type).cmc_value(b.color);
  const LineWeight lw = b.line_weight;
  // By-layer, by-block and default weights map to -1, -2 and -3; a set weight such as 50 is
  // written as is.
  const std::int32_t word = lw.kind == LineWeight::Kind::ByLayer   ? -1
                            : lw.kind == LineWeight::Kind::ByBlock ? -2
                            : lw.kind == LineWeight::Kind::Default ? -3
                                                                   : lw.value;
  // An absent linetype handle is written as handle 0.
  w.bl(word).handle(5, b.linetype_handle.value_or(0)).bl(b.invisible ? 1 : 0).bd(b.double_line_spacing);
}

template <class T, class Write>
void write_list(BitWriter& w, const std::vector<T>& list, Write&& write) {
  // Every list is its size as a bit long followed by each item, so an empty list is just a 0.
  w.bl(static_cast<std::int32_t>(list.size()));
  for (const T& item : list) write(item);
}

void write_custom_data(BitWriter& w, const std::vector<CustomDataItem>& items) {
  write_list(w, items, [&](const CustomDataItem& item) {
    w.text(item.name);
    write_data_value(w, item.value);
  });
}

// The kind comes first and picks the payload: a value, a field handle or a block handle. Other
// kinds write nothing before the attributes.
void write_content(BitWriter& w, const CellContent& c) {
  w.bl(static_cast<std::int32_t>(c.kind));
  if (c.kind == CellContentKind::Value) write_data_value(w, c.value);
  if (c.kind == CellContentKind::Field) w.handle(5, c.field_handle.value_or(0));
  if (c.kind == CellContentKind::Block) w.handle(5, c.block_handle.value_or(0));
  write_list(w, c.attributes, [&](const CellAttribute& a) {
    w.handle(5, a.attdef_handle).text(a.value).bl(static_cast<std::int32_t>(a.trailing_value));
  });
  // A format equal to a default ContentFormat is written only as the flag 0; any other format is
  // written as 1 followed by the full format.
  if (c.format == ContentFormat{}) {
    w.bs(0);
  } else {
    w.bs(1);
    write_content_format(w, c.format);
  }
}

}  // namespace

void write_value_string(BitWriter& w, std::string_view text) {
  std::vector<std::uint8_t> bytes;
  if (r2007_plus(w)) {
    for (const std::uint16_t unit : utf16_units(text)) {
      bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // From R2007 each 16-bit unit goes low byte first and a zero unit ends the text, so n units
    // give 2n+2 bytes.
    bytes.insert(bytes.end(), {0, 0});
  } else {
    bytes.assign(text.begin(), text.end());
    bytes.push_back(0);
  }
  // Before R2007 the length counts the NUL: "Cote 42" is written as length 8 followed by its eight
  // bytes.
  w.bl(static_cast<std::int32_t>(bytes.size())).raw_bytes(bytes);
}

void write_data_value(BitWriter& w, const TableDataValue& v) {
  // From R2007, a set bit 0 in the flags drops the payload. Before R2007 the payload is written
  // whatever the flags.
  if (r2007_plus(w)) w.bl(static_cast<std::int32_t>(v.flags));
  w.bl(static_cast<std::int32_t>(v.raw_data_type));
  if (!r2007_plus(w) || (v.flags & 1) == 0) {
    switch (v.raw_data_type) {
      case 0:
      // Types 0 and 1 write the real value truncated to a bit long; type 2 writes it as a bit
      // double.
      case 1: w.bl(static_cast<std::int32_t>(v.real_value)); break;
      case 2: w.bd(v.real_value); break;
      case 4:
      case 512: write_value_string(w, v.text_value); break;
      // Dates, 2D points and 3D points write payload_size first. A point's coordinates follow only
      // when that size is at least 1.
      case 8: w.bl(v.payload_size).raw_bytes(v.date_bytes); break;
      case 16:
        w.bl(v.payload_size);
        if (v.payload_size >= 1) w.rd(v.point.x).rd(v.point.y);
        break;
      case 32:
        w.bl(v.payload_size);
        if (v.payload_size >= 1) w.rd(v.point.x).rd(v.point.y).rd(v.point.z);
        break;
      case 64: w.handle(5, v.handle.value_or(0)); break;
      // Any other raw type writes no payload.
      default: break;
    }
  }
  if (!r2007_plus(w)) return;
  w.bl(static_cast<std::int32_t>(v.raw_unit_type)).text(v.format_string);
  // Unit type 12 leaves out the value string; every other unit type writes it after the format
  // string.
  if (v.raw_unit_type != 12) w.text(v.value_string);
}

void write_content_format(BitWriter& w, const ContentFormat& f) {
  // Order: override and property flags, data and unit types, format text, rotation, block scale,
  // alignment, color, text style handle (0 when absent), then text height.
  w.bl(static_cast<std::int32_t>(f.property_override_flags)).bl(static_cast<std::int32_t>(f.property_flags));
  w.bl(static_cast<std::int32_t>(f.value_data_type)).bl(static_cast<std::int32_t>(f.value_unit_type));
  w.text(f.value_format_string).bd(f.rotation).bd(f.block_scale).bl(static_cast<std::int32_t>(f.alignment));
  w.cmc_value(f.color).handle(5, f.text_style_handle.value_or(0)).bd(f.text_height);
}

void write_content_cell_style(BitWriter& w, const std::optional<ContentCellStyle>& style,
                              std::optional<std::int32_t> kind_word) {
  // An absent style is written as the kind word (1 when none is given) and a 0 data flag, with
  // nothing else.
  if (!style) {
    w.bl(kind_word.value_or(1)).bs(0);
    return;
  }
  const ContentCellStyle& s = *style;
  // kind_word, when given, is written in place of s.kind, so the word written need not match the
  // style's own kind.
  w.bl(kind_word.value_or(static_cast<std::int32_t>(s.kind))).bs(1);
  w.bl(static_cast<std::int32_t>(s.property_override_flags)).bl(static_cast<std::int32_t>(s.merge_flags));
  w.cmc_value(s.background_color).bl(static_cast<std::int32_t>(s.content_layout));
  write_content_format(w, s.format);
  w.bs(s.margin_override_flags);
  // Only bit 0 of the margin flags brings in the six margin and spacing doubles; sample_cell_style
  // sets it, so they are written.
  if ((s.margin_override_flags & 1) != 0) {
    w.bd(s.vertical_margin).bd(s.horizontal_margin).bd(s.bottom_margin).bd(s.right_margin);
    w.bd(s.horizontal_spacing).bd(s.vertical_spacing);
  }
  // The border count includes the four outer borders, so sample_cell_style's two inner borders
  // give 6.
  w.bl(static_cast<std::int32_t>(4 + s.inner_borders.size()));
  // The outer borders go out with edge words 1, 2, 4 and 8 for top, right, bottom and left; inner
  // borders carry their own edge flags.
  w.bl(1);
  write_border(w, s.top_border);
  w.bl(2);
  write_border(w, s.right_border);
  w.bl(4);
  write_border(w, s.bottom_border);
  w.bl(8);
  write_border(w, s.left_border);
  for (const EdgeBorder& inner : s.inner_borders) {
    w.bl(static_cast<std::int32_t>(inner.edge_flags));
    write_border(w, inner.border);
  }
}

void write_table_cell(BitWriter& w, const TableCell& cell) {
  w.bl(static_cast<std::int32_t>(cell.flags)).text(cell.tooltip).bl(static_cast<std::int32_t>(cell.custom_data));
  write_custom_data(w, cell.custom_data_items);
  // Linked data is written as a 1, the data link handle, the row and column counts and the value;
  // without it only a 0 is written.
  if (cell.has_linked_data) {
    w.bl(1).handle(5, cell.data_link_handle.value_or(0));
    w.bl(static_cast<std::int32_t>(cell.linked_row_count)).bl(static_cast<std::int32_t>(cell.linked_column_count));
    w.bl(static_cast<std::int32_t>(cell.linked_data_value));
  } else {
    w.bl(0);
  }
  write_list(w, cell.contents, [&](const CellContent& c) { write_content(w, c); });
  // A cell's style gets no kind word, so its own kind is written, or 1 when the cell has no style.
  write_content_cell_style(w, cell.cell_style);
  w.bl(static_cast<std::int32_t>(cell.style_id));
  // Geometry is written as a lone 0 only when the list is empty and the flags are 0. A set flag
  // with an empty list still writes the full block with a zero count.
  if (cell.geometry_list.empty() && cell.geometry_flags == 0) {
    w.bl(0);
    return;
  }
  // Both geometry_values go out as doubles after the flags, then the handle, then each entry's
  // values and trailing word.
  w.bl(1).bl(static_cast<std::int32_t>(cell.geometry_flags)).bd(cell.geometry_values[0]).bd(cell.geometry_values[1]);
  w.handle(5, cell.geometry_handle.value_or(0));
  write_list(w, cell.geometry_list, [&](const ContentGeometry& g) {
    for (const double v : g.values) w.bd(v);
    w.bl(static_cast<std::int32_t>(g.trailing_value));
  });
}

void write_table_content(BitWriter& w, const TableContent& content) {
  // Whole layout order: name, description, columns, rows, field handles, content style, merged
  // ranges, then table style handle.
  w.text(content.name).text(content.description);
  write_list(w, content.columns, [&](const TableColumn& column) {
    w.text(column.name).bl(static_cast<std::int32_t>(column.custom_data));
    write_custom_data(w, column.custom_data_items);
    write_content_cell_style(w, column.cell_style);
    w.bl(static_cast<std::int32_t>(column.style_id)).bd(column.width);
  });
  write_list(w, content.rows, [&](const TableRow& row) {
    // Each row writes its own cell count, so rows need not hold the same number of cells.
    write_list(w, row.cells, [&](const TableCell& cell) { write_table_cell(w, cell); });
    w.bl(static_cast<std::int32_t>(row.custom_data));
    write_custom_data(w, row.custom_data_items);
    write_content_cell_style(w, row.cell_style);
    w.bl(static_cast<std::int32_t>(row.style_id)).bd(row.height);
  });
  // Field handles are written as given, 0 entries included.
  write_list(w, content.field_handles, [&](Handle h) { w.handle(5, h); });
  write_content_cell_style(w, content.cell_style);
  write_list(w, content.merged_ranges, [&](const CellRange& r) {
    w.bl(static_cast<std::int32_t>(r.top_row)).bl(static_cast<std::int32_t>(r.left_column));
    w.bl(static_cast<std::int32_t>(r.bottom_row)).bl(static_cast<std::int32_t>(r.right_column));
  });
  w.handle(5, content.table_style_handle.value_or(0));
}

TableDataValue sample_string_value(bool r2007_plus) {
  TableDataValue v;
  // Type 4 is a string, written through write_value_string.
  v.raw_data_type = v.data_type = 4;
  // Texts before R2007 are written as given, in the drawing's code page: ASCII here.
  v.text_value = r2007_plus ? "Côté 42" : "Cote 42";
  if (r2007_plus) {
    // Flags 6 leave bit 0 clear, so the string payload is still written after them.
    v.flags = 6;
    v.raw_unit_type = v.unit_type = 1;
    v.format_string = "%lu2";
    v.value_string = "Côté 42";
  }
  return v;
}

ContentCellStyle sample_cell_style() {
  ContentCellStyle s;
  s.kind = CellStyleKind::Row;
  s.property_override_flags = 0x81;
  s.merge_flags = 3;
  s.background_color = Color::index(5);
  s.is_background_filled = true;
  s.content_layout = 2;
  s.format.property_override_flags = 7;
  s.format.value_data_type = 2;
  s.format.value_unit_type = 4;
  s.format.value_format_string = "%lu2%pr3";
  s.format.rotation = 0.5;
  s.format.block_scale = 2.0;
  s.format.alignment = 5;
  s.format.color = Color::rgb(10, 20, 30);
  s.format.text_style_handle = 0x11;
  s.format.text_height = 2.5;
  s.margin_override_flags = 1;
  s.vertical_margin = 1.0;
  s.horizontal_margin = 2.0;
  s.bottom_margin = 3.0;
  s.right_margin = 4.0;
  s.horizontal_spacing = 5.0;
  s.vertical_spacing = 6.0;
  s.top_border.line_weight = LineWeight::of(50);
  s.right_border.border_type = 2;
  s.right_border.double_line_spacing = 0.25;
  s.bottom_border.invisible = true;
  s.bottom_border.line_weight = LineWeight::by_block();
  s.left_border.color = Color::index(1);
  s.left_border.linetype_handle = 0x15;
  s.left_border.property_overrides = 9;
  // Two inner borders with edges 16 and 32, the second with the default line weight, take the
  // border count to 6.
  s.inner_borders = {{16, {}}, {32, {}}};
  s.inner_borders[1].border.line_weight = LineWeight::default_weight();
  s.edge_flags = 0x3F;
  return s;
}

TableContent sample_table_content(bool r2007_plus) {
  TableContent t;
  t.name = "Table";
  t.description = "Schedule";
  t.cell_style = sample_cell_style();
  t.cell_style->kind = CellStyleKind::Table;
  // The 0 entry is written like the other handles.
  t.field_handles = {0x70, 0, 0x71};
  t.merged_ranges = {{0, 0, 0, 1}, {1, 0, 1, 0}, {7, 2, 9, 5}};
  t.table_style_handle = 0x3A;

  TableColumn first;
  first.name = "A";
  first.width = 10.0;
  first.custom_data = 3;
  first.style_id = 2;
  first.custom_data_items = {{"key", sample_string_value(r2007_plus)}};
  first.cell_style = sample_cell_style();
  first.cell_style->kind = CellStyleKind::Column;
  TableColumn second;
  second.name = "B";
  second.width = 20.0;
  t.columns = {first, second};

  TableCell value_cell;
  value_cell.flags = 1;
  value_cell.tooltip = "tip";
  value_cell.custom_data = 4;
  value_cell.custom_data_items = {{"n", {}}};
  // This custom value is type 2, written as the bit double 2.5 in every version.
  value_cell.custom_data_items[0].value.raw_data_type = value_cell.custom_data_items[0].value.data_type = 2;
  value_cell.custom_data_items[0].value.real_value = 2.5;
  CellContent value;
  value.kind = CellContentKind::Value;
  value.value = sample_string_value(r2007_plus);
  value.format.text_height = 3.5;
  value.format.alignment = 1;
  CellContent field;
  field.kind = CellContentKind::Field;
  field.field_handle = 0x60;
  value_cell.contents = {value, field};
  value_cell.cell_style = sample_cell_style();
  value_cell.style_id = 9;
  value_cell.geometry_flags = 1;
  value_cell.geometry_values = {1.5, 2.5};
  value_cell.geometry_handle = 0x61;
  ContentGeometry g0;
  g0.values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  g0.trailing_value = 11;
  ContentGeometry g1 = g0;
  g1.values[0] = -1;
  value_cell.geometry_list = {g0, g1, g0};
  // geometry_count, geometry and each content's geometry are set on the model, but
  // write_table_cell writes only geometry_flags, geometry_values, geometry_handle and
  // geometry_list.
  value_cell.geometry_count = 3;
  value_cell.geometry = g0;
  value_cell.contents[0].geometry = g0;
  value_cell.contents[1].geometry = g1;

  TableCell block_cell;
  block_cell.has_linked_data = true;
  block_cell.data_link_handle = 0x62;
  block_cell.linked_row_count = 2;
  block_cell.linked_column_count = 3;
  block_cell.linked_data_value = 7;
  CellContent block;
  block.kind = CellContentKind::Block;
  block.block_handle = 0x63;
  // The second attribute has handle 0, which write_content writes as a plain handle 0.
  block.attributes = {{0x64, "one", 1}, {0, "two", 2}};
  block_cell.contents = {block};

  TableRow top;
  top.height = 5.0;
  top.custom_data = 1;
  top.style_id = 3;
  top.cells = {value_cell, block_cell};
  top.cell_style = sample_cell_style();
  TableRow bottom;
  bottom.height = 6.0;
  bottom.cells = {TableCell{}, TableCell{}, TableCell{}};  // rows of different lengths are kept
  t.rows = {top, bottom};
  return t;
}

}  // namespace testing_support
