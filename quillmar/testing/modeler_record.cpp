/*
 * Test helpers that write modeler data: SAT text scrambled byte by byte, split over two counted
 * blocks that a zero count ends, and the start of an inline model, whose leading bit depends on
 * the writer's version.
 */
#include "modeler_record.hpp"

#include <algorithm>
#include <span>

namespace testing_support {

std::vector<std::uint8_t> scrambled_sat(std::string_view text) {
  std::vector<std::uint8_t> out;
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    out.push_back(b >= 0x21 ? static_cast<std::uint8_t>(0x9F - b) : b);
  }
  return out;
}

void write_sat_blocks(BitWriter& w, std::string_view text, std::size_t first_block) {
  const std::vector<std::uint8_t> bytes = scrambled_sat(text);
  // The split is clamped to the text's length, so a first_block of 8 on 5 bytes writes blocks of 5
  // and 0.
  const std::size_t split = std::min(first_block, bytes.size());
  w.bl(static_cast<std::int32_t>(split)).raw_bytes(std::span(bytes).first(split));
  w.bl(static_cast<std::int32_t>(bytes.size() - split)).raw_bytes(std::span(bytes).subspan(split));
  w.bl(0);
}

void write_inline_model_start(BitWriter& w, std::uint16_t format) {
  if (w.version() < quillmar::DwgVersion::AC1027) w.b(false);
  w.b(false).bs(format);
}

}  // namespace testing_support
