#pragma once
#include <cmath>
#include <string>

#include "document/handle.hpp"

namespace quillmar {

// A SCALE object: an annotation scale, paper units to drawing units.
struct Scale {
  std::string name;
  double paper_units = 0.0;
  double drawing_units = 0.0;
  bool is_unit_scale = false;
  bool second_flag = false;
  Handle handle = 0;
  Handle owner_handle = 0;

  // The unit-scale flag is set when both units agree to within 1e-10.
  static Scale make(std::string name, double paper_units, double drawing_units) {
    Scale scale;
    scale.name = std::move(name);
    scale.paper_units = paper_units;
    scale.drawing_units = drawing_units;
    scale.is_unit_scale = std::fabs(paper_units - drawing_units) < 1e-10;
    return scale;
  }
};

}  // namespace quillmar
