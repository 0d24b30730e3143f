/*
 * Reads the ACAD_TABLE entity record and turns it into an AcadTable. read_table_entity reads the
 * insert part and then chooses a layout by stream kind: from AC24 a table content followed by
 * break data, and before AC24 a grid of column widths, row heights, cell records and optional
 * table and border overrides. Every field goes into one TableEntityRecord, which build_acad_table
 * takes by value, moving its lists into the table and limiting the break flow direction to 1, 2 or
 * 4. List counts go through the shared table list helpers together with the fewest bits one
 * element takes.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_entity_reader.hpp"

#include <array>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/table_cell_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_content_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_data_value_reader.hpp"

namespace quillmar {

namespace {

// The fewest main-stream bits of the list elements.
constexpr std::uint64_t kMinBreakHeightBits = 3 * kMinBitDoubleBits + kMinBitDoubleBits + kMinBitLongBits;
// Each break row range takes a 3BD position and two BL rows, matching the lambda below.
constexpr std::uint64_t kMinBreakRowBits = 3 * kMinBitDoubleBits + 2 * kMinBitLongBits;

// ---- R2010 and later ------------------------------------------------------------------------

// The break-data word that announces the break options and heights.
constexpr std::int32_t kBreakDataPresent = 1;

// Fields are read in a fixed order from the main and handle streams; the content is always read as
// AC24, whatever the kind of the drawing.
void read_current_layout(RecordStreams& streams, DwgVersion version, TableEntityRecord& r) {
  BitReader& main = streams.main;
  r.header_byte = main.read_raw_char();
  r.header_handle = streams.read_handle_reference();
  r.header_long = static_cast<std::uint32_t>(main.read_bit_long());
  // Up to AC1024 this flag is a single bit; later versions store a BL.
  r.header_flag = version <= DwgVersion::AC1024 ? (main.read_bit() ? 1u : 0u)
                                                : static_cast<std::uint32_t>(main.read_bit_long());
  r.content = read_table_content(streams, StreamReaderKind::AC24);
  r.post_content_value = main.read_bit_short();
  r.horizontal_direction = main.read_3bd();
  // Options, flow, spacing and heights follow only when this word equals 1; any other value skips
  // straight to the row ranges.
  if (main.read_bit_long() == kBreakDataPresent) {
    r.break_option_flags = static_cast<std::uint32_t>(main.read_bit_long());
    r.break_flow_direction = static_cast<std::uint32_t>(main.read_bit_long());
    r.break_spacing = main.read_bit_double();
    // These two BLs are read only to move past them and are not kept.
    main.read_bit_long();
    main.read_bit_long();
    // The list reader receives the fewest bits one height takes: a 3BD position, a BD height and a
    // BL of flags.
    r.break_heights = read_table_list<TableBreakHeight>(streams, kMinBreakHeightBits, [&] {
      TableBreakHeight height;
      height.position = main.read_3bd();
      height.height = main.read_bit_double();
      height.flags = main.read_bit_long();
      return height;
    });
  }
  // The row ranges are read whether or not break data was present.
  r.break_row_ranges = read_table_list<TableBreakRow>(streams, kMinBreakRowBits, [&] {
    TableBreakRow range;
    range.position = main.read_3bd();
    range.start_row = main.read_bit_long();
    range.end_row = main.read_bit_long();
    return range;
  });
}

// ---- Before R2010 ---------------------------------------------------------------------------

// The fewest main-stream bits of one cell: type, flag byte, two B, two BL, BD, overrides bit.
constexpr std::uint64_t kMinOlderCellBits = 2 + 8 + 2 + 4 + 2 + 1;

// Line weights and visibility of border overrides are stored as BS.
LineWeight border_line_weight(std::uint16_t word) { return LineWeight::from_code(word); }

// Widens through int16, so 0xFFFF becomes 0xFFFFFFFF and 0x0002 stays 2.
std::uint32_t sign_extended(std::uint16_t word) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(word)));
}

// A text cell of a record before R2007 holds its text in place of a data value.
CellContent text_content(std::string text) {
  // The text is kept both as the value text and as the displayed string, with data type 4
  // (string).
  CellContent content;
  content.kind = CellContentKind::Value;
  content.value.data_type = 4;
  content.value.raw_data_type = 4;
  content.value.text_value = text;
  content.value.value_string = std::move(text);
  return content;
}

// The borders of a cell override, with the colour bit and the line bit of each, in reading order.
struct OverrideBorder {
  std::uint32_t color_bit;
  std::uint32_t line_bit;
  // Points to the member of ContentCellStyle that this entry fills, so one loop handles all four
  // borders.
  ContentCellBorder ContentCellStyle::*border;
};
constexpr std::array<OverrideBorder, 4> kOverrideBorders = {{
    {0x40, 0x400, &ContentCellStyle::top_border},
    {0x80, 0x800, &ContentCellStyle::right_border},
    {0x100, 0x1000, &ContentCellStyle::bottom_border},
    {0x200, 0x2000, &ContentCellStyle::left_border},
}};

// Each set bit in `flags` consumes one field, in bit order, so a value appears in the stream only
// when its bit is set, and every bit from 0x01 to 0x2000 must be checked in this order.
ContentCellStyle read_cell_overrides(RecordStreams& streams, std::uint32_t flags) {
  BitReader& main = streams.main;
  ContentCellStyle style;
  style.property_override_flags = flags;
  // content_layout is set to 1 for every override read here.
  style.content_layout = 1;
  if ((flags & 0x01) != 0) style.format.alignment = sign_extended(main.read_bit_short());
  if ((flags & 0x02) != 0) style.is_background_filled = !main.read_bit();  // the bit says "no fill"
  if ((flags & 0x04) != 0) style.background_color = main.read_cmc_colour();
  if ((flags & 0x08) != 0) style.format.color = main.read_cmc_colour();
  if ((flags & 0x10) != 0) style.format.text_style_handle = present_when_non_zero(streams.read_handle_reference());
  if ((flags & 0x20) != 0) style.format.text_height = main.read_bit_double();
  for (const OverrideBorder& b : kOverrideBorders) {
    // For each border the colour comes before the line data; the line data is a weight BS then a
    // visibility BS, where 0 means invisible.
    ContentCellBorder& border = style.*b.border;
    if ((flags & b.color_bit) != 0) border.color = main.read_cmc_colour();
    if ((flags & b.line_bit) != 0) {
      border.line_weight = border_line_weight(main.read_bit_short());
      border.invisible = main.read_bit_short() == 0;
    }
  }
  return style;
}

// Reads one cell of the grid used before R2010; any type other than 2 is treated as type 1 (text).
TableCell read_older_cell(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  BitReader& main = streams.main;
  TableCell cell;
  const std::uint16_t type = main.read_bit_short();
  // The raw type still decides what is read below, so a type other than 1 or 2 reads no content
  // even though it is stored as 1.
  cell.cell_type = type == 2 ? 2 : 1;
  cell.cell_flag_byte = main.read_raw_char();
  cell.merged_value = main.read_bit() ? 1 : 0;
  cell.autofit = main.read_bit();
  cell.merged_width = static_cast<std::uint32_t>(main.read_bit_long());
  cell.merged_height = static_cast<std::uint32_t>(main.read_bit_long());
  cell.rotation = main.read_bit_double();
  const Handle handle = streams.read_handle_reference();
  cell.content_handle = present_when_non_zero(handle);
  if (type == 1) {
    // Inline text exists only before R2007 and only when the content handle is 0; otherwise the
    // text cell has no content here.
    if (version < DwgVersion::AC1021 && handle == 0) cell.contents.push_back(text_content(streams.read_text()));
  } else if (type == 2) {
    cell.block_scale = main.read_bit_double();
    CellContent block;
    block.kind = CellContentKind::Block;
    block.block_handle = cell.content_handle;
    if (main.read_bit()) {
      // The count is read as a signed 16-bit value, so 0xFFFF is passed to the list helper as -1.
      const auto count = static_cast<std::int16_t>(main.read_bit_short());
      for_each_table_list_item(streams, count, [&] {
        CellAttribute& attribute = block.attributes.emplace_back();
        attribute.attdef_handle = streams.read_handle_reference();
        attribute.trailing_value = main.read_bit_short();
        attribute.value = streams.read_text();
      });
    }
    cell.contents.push_back(std::move(block));
  }
  // The override flags BL comes before the virtual edge byte, and the overrides are read only
  // after that byte.
  if (main.read_bit()) {
    const auto flags = static_cast<std::uint32_t>(main.read_bit_long());
    cell.virtual_edge = main.read_raw_char();
    cell.cell_style = read_cell_overrides(streams, flags);
  }
  // Only the R2007 kind stores a value header and a full data value per cell, and that value is
  // appended after any text or block content.
  if (kind == StreamReaderKind::AC21) {
    cell.value_header = static_cast<std::uint32_t>(main.read_bit_long());
    CellContent value;
    value.kind = CellContentKind::Value;
    value.value = read_table_data_value(streams, StreamReaderKind::AC21, true);
    cell.contents.push_back(std::move(value));
  }
  return cell;
}

// Bits of the table override flags, in reading order, for the lists of three row kinds.
constexpr std::array<std::uint32_t, 3> kTextColorBits = {0x20, 0x40, 0x80};
// Index i of each array belongs to the i-th row kind; a list holds entries only for set bits, so
// flags 0x20|0x80 give two text colours, the second of which belongs to the third kind.
constexpr std::array<std::uint32_t, 3> kFillNoneBits = {0x100, 0x200, 0x400};
constexpr std::array<std::uint32_t, 3> kFillColorBits = {0x800, 0x1000, 0x2000};
constexpr std::array<std::uint32_t, 3> kAlignmentBits = {0x4000, 0x8000, 0x10000};
constexpr std::array<std::uint32_t, 3> kTextStyleBits = {0x20000, 0x40000, 0x80000};
constexpr std::array<std::uint32_t, 3> kTextHeightBits = {0x100000, 0x200000, 0x400000};

// Pushes one read result for each set bit, in array order, so list positions follow the bit order
// rather than fixed slots.
template <class T, class Read>
void read_row_kinds(std::uint32_t flags, const std::array<std::uint32_t, 3>& bits, std::vector<T>& list, Read&& read) {
  for (const std::uint32_t bit : bits) {
    if ((flags & bit) != 0) list.push_back(read());
  }
}

// Bit 0x02 (header suppression) reads nothing: the records carry no value for it.
TableOverrides read_table_overrides(RecordStreams& streams) {
  BitReader& main = streams.main;
  TableOverrides o;
  // The flags word is kept whole, including bit 0x02, which consumes no field.
  o.flags = static_cast<std::uint32_t>(main.read_bit_long());
  const std::uint32_t f = o.flags;
  if ((f & 0x01) != 0) o.title_suppressed = main.read_bit();
  // Flow direction and alignments are stored as signed 16-bit values read from BS.
  if ((f & 0x04) != 0) o.flow_direction = static_cast<std::int16_t>(main.read_bit_short());
  if ((f & 0x08) != 0) o.horizontal_cell_margin = main.read_bit_double();
  if ((f & 0x10) != 0) o.vertical_cell_margin = main.read_bit_double();
  read_row_kinds(f, kTextColorBits, o.text_colors, [&] { return main.read_cmc_colour(); });
  read_row_kinds(f, kFillNoneBits, o.fill_none_flags, [&] { return main.read_bit(); });
  read_row_kinds(f, kFillColorBits, o.fill_colors, [&] { return main.read_cmc_colour(); });
  read_row_kinds(f, kAlignmentBits, o.alignments, [&] { return static_cast<std::int16_t>(main.read_bit_short()); });
  read_row_kinds(f, kTextStyleBits, o.text_style_handles, [&] { return streams.read_handle_reference(); });
  read_row_kinds(f, kTextHeightBits, o.text_heights, [&] { return main.read_bit_double(); });
  return o;
}

// A border override: BL flags, then one value per set bit among the 18 border positions.
template <class Overrides, class T, class Read>
Overrides read_border_overrides(BitReader& main, std::vector<T> Overrides::*values, Read&& read) {
  Overrides o;
  // Bits above the border positions are masked off and read nothing; for example, a mask of 0b101
  // reads two values, for positions 0 and 2.
  o.mask = static_cast<std::uint32_t>(main.read_bit_long()) & ((1u << kTableBorderPositions) - 1);
  for (std::uint32_t bit = 0; bit < kTableBorderPositions; ++bit) {
    if ((o.mask & (1u << bit)) != 0) (o.*values).push_back(read());
  }
  return o;
}

// Column and row counts come before their lists, and the style handle is read before any cell.
void read_older_layout(RecordStreams& streams, StreamReaderKind kind, DwgVersion version, TableEntityRecord& r) {
  BitReader& main = streams.main;
  r.table_value_flag = static_cast<std::int16_t>(main.read_bit_short());
  r.horizontal_direction = main.read_3bd();
  const std::int32_t column_count = main.read_bit_long();
  const std::int32_t row_count = main.read_bit_long();
  // The lists may hold fewer entries than the counts when the record runs out, so later code uses
  // the list sizes, not the counts.
  r.content.columns = read_table_list_of<TableColumn>(streams, column_count, kMinBitDoubleBits, [&] {
    TableColumn column;
    column.width = main.read_bit_double();
    return column;
  });
  r.content.rows = read_table_list_of<TableRow>(streams, row_count, kMinBitDoubleBits, [&] {
    TableRow row;
    row.height = main.read_bit_double();
    return row;
  });
  r.content.table_style_handle = present_when_non_zero(streams.read_handle_reference());
  // Cells are read only when both declared counts are positive, and each row reads as many cells
  // as there are columns actually read.
  if (column_count > 0 && row_count > 0) {
    // Rows keep the cells read before the record's data ends.
    const std::size_t columns = r.content.columns.size();
    for (TableRow& row : r.content.rows) {
      // The reserve is bounded by the helper, using the fewest bits one cell takes, rather than
      // trusting the column count alone.
      row.cells.reserve(table_list_capacity(streams, static_cast<std::int64_t>(columns), kMinOlderCellBits));
      for_each_table_list_item(streams, static_cast<std::int64_t>(columns),
                               [&] { row.cells.push_back(read_older_cell(streams, kind, version)); });
    }
  }
  // Each override block is announced by its own presence bit, and the blocks are read in this
  // order: table overrides, border colours, line weights, then visibility.
  if (main.read_bit()) r.table_overrides = read_table_overrides(streams);
  if (main.read_bit()) {
    r.border_color_overrides = read_border_overrides(main, &TableBorderColorOverrides::colors,
                                                     [&] { return main.read_cmc_colour(); });
  }
  if (main.read_bit()) {
    r.border_line_weight_overrides = read_border_overrides(main, &TableBorderLineWeightOverrides::line_weights,
                                                           [&] { return border_line_weight(main.read_bit_short()); });
  }
  if (main.read_bit()) {
    r.border_visibility_overrides = read_border_overrides(main, &TableBorderVisibilityOverrides::visible,
                                                          [&] { return main.read_bit_short() != 0; });
  }
}

}  // namespace

// The insert part comes first for every kind; the layout after it depends on the stream kind.
TableEntityRecord read_table_entity(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  TableEntityRecord r;
  r.insert = read_insert(streams, kind);
  // As in MINSERT records, attributes add the count of the owned records from R2004.
  if (r.insert.has_attributes && kind >= StreamReaderKind::AC18) streams.main.read_bit_long();
  if (kind >= StreamReaderKind::AC24) {
    read_current_layout(streams, version, r);
  } else {
    read_older_layout(streams, kind, version, r);
  }
  return r;
}

AcadTable build_acad_table(TableEntityRecord record, EntityCommon common) {
  // The table is made as 3 by 3, but its content is then replaced with the content read from the
  // record.
  AcadTable table = AcadTable::make(3, 3);
  table.get_common_mut() = std::move(common);
  table.insertion_point = record.insert.insertion_point;
  table.normal = record.insert.normal;
  table.horizontal_direction = record.horizontal_direction;
  table.block_record_handle = present_when_non_zero(record.insert.block_handle);
  // A zero handle becomes absent, for both the block record handle and the auxiliary handle.
  table.auxiliary_handle = present_when_non_zero(record.header_handle);
  table.content = std::move(record.content);
  table.break_option_flags = static_cast<std::int32_t>(record.break_option_flags);
  table.break_spacing = record.break_spacing;
  table.break_heights = std::move(record.break_heights);
  table.break_rows = std::move(record.break_row_ranges);
  const auto flow = static_cast<std::uint8_t>(record.break_flow_direction & 0xFF);
  // Only the low byte counts: 0x102 gives 2, while 0 or 3 gives 1.
  table.break_flow_direction = flow == 2 || flow == 4 ? flow : 1;
  table.header_byte = record.header_byte;
  table.header_long = record.header_long;
  table.header_flag = record.header_flag;
  table.content_flags = record.post_content_value;
  table.table_value_flag = record.table_value_flag;
  // The presence flags are taken from the record's optionals before those are moved into the
  // table.
  table.has_table_overrides = record.table_overrides.has_value();
  table.has_border_color_overrides = record.border_color_overrides.has_value();
  table.has_border_line_weight_overrides = record.border_line_weight_overrides.has_value();
  table.has_border_visibility_overrides = record.border_visibility_overrides.has_value();
  table.overrides = std::move(record.table_overrides);
  table.border_color_overrides = std::move(record.border_color_overrides);
  table.border_line_weight_overrides = std::move(record.border_line_weight_overrides);
  table.border_visibility_overrides = std::move(record.border_visibility_overrides);
  return table;
}

}  // namespace quillmar
