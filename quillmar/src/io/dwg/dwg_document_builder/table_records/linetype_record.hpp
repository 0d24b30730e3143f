#pragma once
// LTYPE records (type 57): a linetype with its dashes, the shapes and texts some dashes carry
// and the strings area those texts are kept in.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "io/dxf/code_page.hpp"

namespace quillmar {

// shape_flag bit values.
inline constexpr std::uint16_t kDashRotationAbsolute = 1;
inline constexpr std::uint16_t kDashHasText = 2;

struct LinetypeDash {
  std::string text;  // from the strings area, for a text dash
  double length = 0.0;
  double x_offset = 0.0;
  double y_offset = 0.0;
  double scale = 0.0;
  double rotation = 0.0;
  std::uint16_t complex_shape_code = 0;  // shape number; for a text dash its place in the strings area
  std::uint16_t shape_flag = 0;
};

struct LinetypeRecord {
  Handle handle = 0;
  std::string name;
  bool xref_dependent = false;
  std::uint8_t alignment = 0;
  std::string description;
  double pattern_length = 0.0;
  std::vector<LinetypeDash> dashes;
  Handle xref_block_handle = 0;
  std::vector<Handle> shape_file_handles;  // one per dash
};

LinetypeRecord read_linetype_record(RecordStreams& streams, StreamReaderKind kind);

// The text of a dash in a pre-R2007 strings area (256 bytes): from min(offset, 255) to the
// first 0 byte or the end of the area.
std::string linetype_text_in_bytes(std::span<const std::uint8_t> area, std::uint16_t offset, TextEncoding encoding);

// The text of a dash in an R2007+ strings area (512 bytes): UTF-16LE units from byte `offset`
// while each unit lies wholly inside the area, up to the first 0 unit; empty past offset 510.
std::string linetype_text_in_units(std::span<const std::uint8_t> area, std::uint16_t offset);

}  // namespace quillmar
