/*
 * Decodes the variable-length MC and MS numbers by accumulating groups, lowest first, into a
 * 64-bit value while advancing the caller's byte position. gather serves both MC readers and also
 * reports the last byte seen and whether any byte was read, which the signed reader needs for its
 * sign. MS has its own loop because it reads two-byte little-endian words.
 */
#include "io/dwg/dwg_stream_readers/modular_numbers.hpp"

namespace quillmar {
namespace {

struct ModularChar {
  std::uint64_t magnitude = 0;
  std::uint8_t last = 0;  // the last byte read
  // Stays false on empty input, so the signed reader never tests the zero-initialised last byte.
  bool any = false;
};

// Gathers the groups of an MC; with `is_signed` the terminating byte gives only 6 bits.
ModularChar gather(std::span<const std::uint8_t> data, std::uint64_t& position, bool is_signed) {
  ModularChar mc;
  unsigned shift = 0;
  while (position < data.size()) {
    const std::uint8_t b = data[position++];
    mc.any = true;
    mc.last = b;
    const bool more = (b & 0x80) != 0;
    const std::uint64_t group = (is_signed && !more) ? (b & 0x3F) : (b & 0x7F);
    // From a shift of 64 on, the group is dropped but its byte is still consumed, so position
    // always ends after the whole number.
    if (shift < 64) mc.magnitude |= group << shift;
    shift += 7;
    if (!more) break;
  }
  return mc;
}

}  // namespace

std::uint64_t read_modular_char(std::span<const std::uint8_t> data, std::uint64_t& position) {
  return gather(data, position, false).magnitude;
}

std::int64_t read_signed_modular_char(std::span<const std::uint8_t> data, std::uint64_t& position) {
  const ModularChar mc = gather(data, position, true);
  const bool negative = mc.any && (mc.last & 0x40) != 0;
  // Two's-complement negation in unsigned arithmetic: no overflow for any magnitude.
  return static_cast<std::int64_t>(negative ? std::uint64_t{0} - mc.magnitude : mc.magnitude);
}

std::uint64_t read_modular_short(std::span<const std::uint8_t> data, std::uint64_t& position) {
  std::uint64_t value = 0;
  unsigned shift = 0;
  // The first test keeps data.size() - position from wrapping when position already lies past the
  // end.
  while (position <= data.size() && data.size() - position >= 2) {
    const std::uint16_t word = static_cast<std::uint16_t>(data[position] | (data[position + 1] << 8));
    position += 2;
    if (shift < 64) value |= std::uint64_t{word & 0x7FFFu} << shift;
    shift += 15;
    if ((word & 0x8000) == 0) break;
  }
  return value;
}

}  // namespace quillmar
