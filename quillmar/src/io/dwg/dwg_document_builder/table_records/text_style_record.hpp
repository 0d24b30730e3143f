#pragma once
// STYLE records (type 53): text styles and shape files.

#include <cstdint>
#include <string>

#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct TextStyleRecord {
  Handle handle = 0;
  std::string name;
  bool xref_dependent = false;
  bool vertical = false;
  bool is_shape_file = false;
  double fixed_height = 0.0;  // 0: variable height
  double width_factor = 0.0;
  double oblique_angle = 0.0;  // radians
  std::uint8_t generation = 0;  // 2 backwards, 4 upside down
  double last_height = 0.0;
  std::string font_name;
  std::string big_font_name;
  Handle xref_block_handle = 0;
};

TextStyleRecord read_text_style_record(RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
