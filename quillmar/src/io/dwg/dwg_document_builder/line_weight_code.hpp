#pragma once
// The line weights a record stores as an index (an entity's RC, five bits of a layer's flags).

#include <cstdint>

namespace quillmar {

// The line-weight code of a table record: -1 ByLayer, -2 ByBlock, -3 Default, 0 and up
// hundredths of a millimetre.
using LineWeightCode = std::int16_t;

// Indexes 0 to 23 are the standard weights (0, 5, 9 ... 211), 28 and 29 ByLayer, 30 ByBlock;
// every other index is Default.
LineWeightCode line_weight_code(std::uint32_t index);

}  // namespace quillmar
