/*
 * Reads a DBCOLOR record from the main stream: a BS index, which alone gives the colour before
 * R2004; from R2004 the index is read but the colour comes from the RGB long that follows.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/db_color_reader.hpp"

namespace quillmar {

DbColor read_db_color(RecordStreams& streams) {
  BitReader& main = streams.main;
  DbColor color;
  const auto index = static_cast<std::int16_t>(main.read_bit_short());
  if (streams.version_code < DwgVersion::AC1018) {
    color.color = colour_from_index(index);
    return color;
  }
  const auto value = static_cast<std::uint32_t>(main.read_bit_long());
  // Only the low three bytes are used, as red, green and blue, so 0xC2FF8000 gives rgb(0xFF, 0x80,
  // 0x00) and the top byte is dropped.
  color.color = Color::rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                           static_cast<std::uint8_t>(value));
  const std::uint8_t flags = main.read_raw_char();
  if ((flags & 0x01) != 0) color.color_name = streams.read_text();
  if ((flags & 0x02) != 0) color.book_name = streams.read_text();
  return color;
}

}  // namespace quillmar
