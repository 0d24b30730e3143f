#pragma once
// Test-only writers of the parts of table records, the mirrors of the table readers: data
// values, content formats, content cell styles, cells and whole table contents as a version
// stores them, and a sample content with every part away from its default.

#include <optional>
#include <string_view>

#include "bit_writer.hpp"
#include "entities/table_content.hpp"

namespace testing_support {

// The length-prefixed text of a string value: before R2007 the bytes as given (already in the
// drawing's code page) and a NUL; from R2007 UTF-16 units and a NUL unit.
void write_value_string(BitWriter& w, std::string_view text);

// A value by its raw data type (512 written as a string), as a reader with `allow_general`
// true takes it back: date bytes and points with `payload_size` as their count.
void write_data_value(BitWriter& w, const quillmar::TableDataValue& v);

void write_content_format(BitWriter& w, const quillmar::ContentFormat& f);

// `kind_word` replaces the style's kind; an absent style is a kind word and data flags 0. The
// four outer borders are written with edges 1, 2, 4 and 8, then the inner borders.
void write_content_cell_style(BitWriter& w, const std::optional<quillmar::ContentCellStyle>& style,
                              std::optional<std::int32_t> kind_word = std::nullopt);

void write_table_cell(BitWriter& w, const quillmar::TableCell& cell);
void write_table_content(BitWriter& w, const quillmar::TableContent& content);

// A string, a double, a date, a point and a handle value; a style with margins, borders and
// inner borders; a content of two columns and two rows whose cells hold a value with a format,
// a field, a block with attributes, custom data, linked data and geometry; three merged ranges;
// field handles; style 0x3A. Every value reads back equal in every version.
quillmar::TableDataValue sample_string_value(bool r2007_plus);
quillmar::ContentCellStyle sample_cell_style();
quillmar::TableContent sample_table_content(bool r2007_plus);

}  // namespace testing_support
