#pragma once
#include <cstdint>
#include <string>

#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// An IMAGEDEF object: a raster image file that IMAGE entities show.
struct ImageDef {
  std::string file_path;
  std::uint32_t image_width = 0;  // pixels
  std::uint32_t image_height = 0;
  Vector2D pixel_size;            // drawing units per pixel
  std::uint32_t class_version = 0;
  bool loaded = false;
  std::uint8_t resolution_units = 0;  // 0 none, 2 centimetres, 5 inches
  Handle handle = 0;
  Handle owner_handle = 0;
};

// An IMAGEDEF_REACTOR object: links an IMAGE to its IMAGEDEF; holds nothing of its own.
struct ImageDefReactor {
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
