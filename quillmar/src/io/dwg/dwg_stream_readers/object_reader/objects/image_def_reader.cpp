/*
 * Turns an IMAGEDEF record into an ImageDef by reading the main-stream numbers and the path text
 * in record order, converting the stored double size into clamped whole-pixel counts.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/image_def_reader.hpp"

#include <cmath>
#include <limits>

namespace quillmar {

std::uint32_t image_size_in_pixels(double size) {
  constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
  if (!(size > 0.0)) return 0;  // NaN too
  // The comparison happens in double before the cast, since casting a value past the uint32 range
  // is undefined; e.g. 5e12 and infinity both return 4294967295.
  if (size >= kMax) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(size);
}

ImageDef read_image_def(RecordStreams& streams) {
  BitReader& main = streams.main;
  ImageDef def;
  def.class_version = static_cast<std::uint32_t>(main.read_bit_long());
  const Vector2D size = main.read_2rd();
  def.image_width = image_size_in_pixels(size.x);
  def.image_height = image_size_in_pixels(size.y);
  def.file_path = streams.read_text();
  def.loaded = main.read_bit();
  const std::uint8_t units = main.read_raw_char();
  def.resolution_units = units == 2 || units == 5 ? units : 0;
  def.pixel_size = main.read_2rd();
  return def;
}

}  // namespace quillmar
