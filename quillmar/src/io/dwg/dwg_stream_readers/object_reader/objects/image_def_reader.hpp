#pragma once
// Reader of IMAGEDEF objects (class "IMAGEDEF", code 124): the raster files of IMAGE entities.

#include <cstdint>

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/image_def.hpp"

namespace quillmar {

// BL class version, 2RD image size, file path, B loaded, RC resolution units, 2RD pixel size.
// The size becomes whole pixels (`image_size_in_pixels`); resolution units other than 2 and 5
// become 0.
ImageDef read_image_def(RecordStreams& streams);

// A stored image size as a pixel count: the fraction dropped, negatives and NaN 0, values past
// 4294967295 cut to it.
std::uint32_t image_size_in_pixels(double size);

}  // namespace quillmar
