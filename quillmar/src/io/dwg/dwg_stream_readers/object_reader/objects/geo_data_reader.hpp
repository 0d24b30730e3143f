#pragma once
// Geographic data, spatial filters and block visibility parameters: data-carrying objects that
// the library keeps without interpreting them further. None fails; counts are cut to their caps
// and to what the record holds.

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/block_visibility_parameter.hpp"
#include "objects/geo_data.hpp"

namespace quillmar {

GeoData read_geo_data(RecordStreams& streams);
SpatialFilter read_spatial_filter(RecordStreams& streams);
BlockVisibilityParameter read_block_visibility_parameter(RecordStreams& streams);

}  // namespace quillmar
