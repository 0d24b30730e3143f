#pragma once
// The LZ77 scheme of R2004-family pages (system pages and section data pages).

#include <cstdint>
#include <span>
#include <vector>

namespace quillmar {

// No input expands to more than this many bytes per byte: the longest matches add 255 bytes for
// each zero byte of their extended count, and every other opcode gives less per byte read.
inline constexpr std::size_t kAc18MaxExpansion = 255;

// Expands one compressed page into at most `expected_size` bytes. Never fails: truncated or
// malformed input ends the expansion and the bytes produced so far are returned (not padded).
// Matches that reach before the start of the output are clamped to it. The caller bounds
// `expected_size`; what is reserved up front is at most what the input can expand to. Pure;
// safe to run on many pages at once.
std::vector<std::uint8_t> decompress_ac18(std::span<const std::uint8_t> input, std::size_t expected_size);

}  // namespace quillmar
