#pragma once
#include <cstdint>

#include "document/handle.hpp"

namespace quillmar {

// A RASTERVARIABLES object: the drawing's raster image display settings.
struct RasterVariables {
  std::uint32_t class_version = 0;
  std::int16_t display_frame = 0;
  std::int16_t display_quality = 0;
  std::int16_t units = 0;
  Handle handle = 0;
  Handle owner_handle = 0;
};

// A WIPEOUTVARIABLES object: whether wipeout frames are shown.
struct WipeoutVariables {
  std::int16_t display_frame = 0;
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
