/*
 * Reads a SCALE payload: the leading BS is read and dropped, the name and two unit values build
 * the Scale via Scale::make, then the stored bit overwrites is_unit_scale.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/scale_reader.hpp"

namespace quillmar {

Scale read_scale(RecordStreams& streams) {
  BitReader& main = streams.main;
  main.read_bit_short();
  std::string name = streams.read_text();
  const double paper_units = main.read_bit_double();
  const double drawing_units = main.read_bit_double();
  Scale scale = Scale::make(std::move(name), paper_units, drawing_units);
  // Assigned after make so the stored flag is final; reading it earlier would let make's value
  // replace it.
  scale.is_unit_scale = main.read_bit();
  return scale;
}

}  // namespace quillmar
