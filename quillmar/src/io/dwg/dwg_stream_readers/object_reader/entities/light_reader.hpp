#pragma once
// The reader of LIGHT records (a class-based entity): the light's name, kind, colour, intensity,
// placement, attenuation, spot cone and shadow settings and, in drawings that use photometric
// lighting units, its photometric block.

#include "entities/light.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

// The light with every value of the record and the default common data. `photometric_units` is
// the drawing's (its LIGHTINGUNITS variable is 2): only then does a record carry the bit that
// announces the photometric block, and the light keeps the flag.
Light read_light(RecordStreams& streams, bool photometric_units);

}  // namespace quillmar
