#pragma once
#include <cstdint>
#include <string>

#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// A UCS table record: a named user coordinate system.
struct Ucs {
  std::string name;
  Handle handle = 0;
  Vector3D origin;
  Vector3D x_axis{1.0, 0.0, 0.0};
  Vector3D y_axis{0.0, 1.0, 0.0};
  double elevation = 0.0;
  std::int16_t ortho_view_type = 0;
  std::int16_t ortho_type = 0;
  Handle base_ucs_handle = 0;
  Handle named_ucs_handle = 0;
};

}  // namespace quillmar
