#pragma once
// The shortest decimal that reads back as a given double: `digits` times ten to `exponent`,
// with the fewest significant digits and, of two as short, the one nearer the double (the
// even one at a tie). The same digits std::to_chars gives; computed directly so that the
// GeoJSON writer can lay them out without a second pass over text.

#include <cstdint>

namespace tolvane {

struct ShortestDecimal {
  std::uint64_t digits = 0;  // at most 17 decimal digits
  std::int32_t exponent = 0;
};

// `value` must be finite and greater than zero.
ShortestDecimal shortest_decimal(double value);

}  // namespace tolvane
