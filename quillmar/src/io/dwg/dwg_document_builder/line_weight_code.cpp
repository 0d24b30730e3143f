/*
 * Turns a stored line-weight index into its code through a fixed table of 32 codes; any index from
 * 32 up gives Default (-3).
 */
#include "io/dwg/dwg_document_builder/line_weight_code.hpp"

#include <array>

namespace quillmar {

namespace {

constexpr std::array<LineWeightCode, 32> kLineWeightCodes = {
    0,  5,  9,  13, 15, 18, 20, 25, 30, 35,  40,  50,  53,  60,  70, 80,
    90, 100, 106, 120, 140, 158, 200, 211, -3, -3, -3, -3, -1, -1, -2, -3,
};

}  // namespace

LineWeightCode line_weight_code(std::uint32_t index) {
  return index < kLineWeightCodes.size() ? kLineWeightCodes[index] : LineWeightCode{-3};
}

}  // namespace quillmar
