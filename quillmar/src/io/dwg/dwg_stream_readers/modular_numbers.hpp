#pragma once
// The byte-aligned modular numbers of the object map and the record prefix (MC, MS), read
// straight from a byte slice. `position` is a byte index into `data`, moved past the number.
//
// A number whose groups run past 64 bits keeps its low 64 bits (the later groups are read and
// ignored); a number cut off by the end of the data is what its complete groups gave.

#include <cstdint>
#include <span>

namespace quillmar {

// MC, unsigned: 7 bits a byte, low group first, bit 7 set = another byte follows.
std::uint64_t read_modular_char(std::span<const std::uint8_t> data, std::uint64_t& position);

// MC, signed: as unsigned, but the last byte gives only 6 bits and its bit 0x40 is the sign
// (when the data end first, the sign is bit 0x40 of the last byte read).
std::int64_t read_signed_modular_char(std::span<const std::uint8_t> data, std::uint64_t& position);

// MS: little-endian 16-bit words, 15 bits each, bit 15 set = another word follows. A word is
// read only when both of its bytes lie in the data.
std::uint64_t read_modular_short(std::span<const std::uint8_t> data, std::uint64_t& position);

}  // namespace quillmar
