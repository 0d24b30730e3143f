#pragma once
// Reader of RASTERVARIABLES objects (class "RASTERVARIABLES", code 128).

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/raster_variables.hpp"

namespace quillmar {

// BL class version, BS display frame, BS display quality, BS units.
RasterVariables read_raster_variables(RecordStreams& streams);

}  // namespace quillmar
