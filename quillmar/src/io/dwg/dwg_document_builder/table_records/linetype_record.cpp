/*
 * Decodes LTYPE records, including the text of dashes whose shape flag has kDashHasText. The text
 * lives in a fixed area after the dashes. Kinds up to AC18 always read a 256-byte area in the
 * file's single-byte encoding. Later kinds read a 512-byte UTF-16LE area, but only when some dash
 * has text. Each dash's complex_shape_code is the offset of its text within that area.
 */
#include "io/dwg/dwg_document_builder/table_records/linetype_record.hpp"

#include <algorithm>

#include "io/dwg/dwg_document_builder/table_records/table_record_reading.hpp"
#include "io/dxf/text_decoding.hpp"

namespace quillmar {
namespace {

constexpr std::size_t kBytesAreaSize = 256;  // before R2007
constexpr std::size_t kUnitsAreaSize = 512;  // R2007 and later

}  // namespace

// The offset is clamped to the last byte; for example, offset 300 in a 256-byte area starts at
// 255. Text runs to the first zero byte or the end of the area.
std::string linetype_text_in_bytes(std::span<const std::uint8_t> area, std::uint16_t offset, TextEncoding encoding) {
  if (area.empty()) return {};
  const std::size_t start = std::min<std::size_t>(offset, area.size() - 1);
  const auto text = area.subspan(start);
  const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
  return decode_dwg_text(encoding, text.first(static_cast<std::size_t>(end - text.begin())));
}

// Scans two-byte units from `offset` until a zero unit or fewer than two bytes remain. For
// example, offset 10 over "A\0B\0\0\0" stops at 14 and decodes four bytes. An offset past the area
// yields empty text.
std::string linetype_text_in_units(std::span<const std::uint8_t> area, std::uint16_t offset) {
  std::size_t end = offset;
  while (end <= area.size() && area.size() - end >= 2 && (area[end] | area[end + 1]) != 0) end += 2;
  if (end <= offset) return {};
  return decode_utf16le(area.subspan(offset, end - offset));
}

LinetypeRecord read_linetype_record(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  LinetypeRecord r;
  r.handle = streams.own_handle;
  r.name = streams.read_text();
  r.xref_dependent = main.read_table_entry_xref_flags(kind).xref_dependent;
  r.description = streams.read_text();
  r.pattern_length = main.read_bit_double();
  r.alignment = main.read_raw_char();
  // A raw char, so at most 255 dashes; the same count sets the number of shape file handles read
  // below.
  const std::uint8_t count = main.read_raw_char();
  r.dashes.resize(count);
  bool any_text = false;
  for (LinetypeDash& dash : r.dashes) {
    dash.length = main.read_bit_double();
    dash.complex_shape_code = main.read_bit_short();
    dash.x_offset = main.read_raw_double();
    dash.y_offset = main.read_raw_double();
    dash.scale = main.read_bit_double();
    dash.rotation = main.read_bit_double();
    dash.shape_flag = main.read_bit_short();
    // Any dash with text makes the later kinds read the 512-byte area.
    any_text = any_text || (dash.shape_flag & kDashHasText) != 0;
  }
  // The 256-byte area is read even when no dash has text, so the stream stays in step.
  if (kind <= StreamReaderKind::AC18) {
    const std::vector<std::uint8_t> area = main.read_raw_bytes(kBytesAreaSize);
    for (LinetypeDash& dash : r.dashes) {
      if ((dash.shape_flag & kDashHasText) != 0) {
        dash.text = linetype_text_in_bytes(area, dash.complex_shape_code, main.encoding());
      }
    }
  } else if (any_text) {
    const std::vector<std::uint8_t> area = main.read_raw_bytes(kUnitsAreaSize);
    for (LinetypeDash& dash : r.dashes) {
      if ((dash.shape_flag & kDashHasText) != 0) dash.text = linetype_text_in_units(area, dash.complex_shape_code);
    }
  }
  r.xref_block_handle = streams.read_handle_reference();
  // One shape file handle is read per dash.
  r.shape_file_handles = read_handle_list(streams, count);
  return r;
}

}  // namespace quillmar
