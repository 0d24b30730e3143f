/*
 * Reads a RASTERVARIABLES payload in stored order: a BL class version cast to unsigned, then three
 * BS values each cast to int16, so a stored 0xFFFF comes back as -1.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/raster_variables_reader.hpp"

namespace quillmar {

RasterVariables read_raster_variables(RecordStreams& streams) {
  BitReader& main = streams.main;
  RasterVariables variables;
  variables.class_version = static_cast<std::uint32_t>(main.read_bit_long());
  variables.display_frame = static_cast<std::int16_t>(main.read_bit_short());
  variables.display_quality = static_cast<std::int16_t>(main.read_bit_short());
  variables.units = static_cast<std::int16_t>(main.read_bit_short());
  return variables;
}

}  // namespace quillmar
