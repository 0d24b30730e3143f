#pragma once
#include <cstdint>

#include "document/handle.hpp"

namespace quillmar {

// The values of a section view style that the document keeps beside the object.
struct SectionViewStyleSummary {
  double arrow_symbol_size = 0.0;
  double arrow_extension_length = 0.0;
  double identifier_height = 0.0;
  double identifier_offset = 0.0;
  double end_line_overshoot = 0.0;
  double end_line_length = 0.0;
  Handle arrow_start_symbol = 0;
  Handle arrow_end_symbol = 0;
  std::int32_t identifier_position = 0;
  std::int32_t arrow_position = 0;
  bool flags_bit_1 = false;
  bool flags_bit_3 = false;
  bool flags_bit_5 = false;
  bool no_arrow_symbols = false;
  friend bool operator==(const SectionViewStyleSummary&, const SectionViewStyleSummary&) = default;
};

}  // namespace quillmar
