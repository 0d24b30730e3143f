#pragma once
// The LZ77 scheme of R2004-family pages (system pages and section data pages).

#include <cstdint>
#include <span>
#include <vector>

namespace quillmar {

// Expands one compressed page into at most `expected_size` bytes. Never fails: truncated or
// malformed input ends the expansion and the bytes produced so far are returned (not padded).
// Matches that reach before the start of the output are clamped to it. The caller bounds
// `expected_size`: it is reserved up front. Pure; safe to run on many pages at once.
std::vector<std::uint8_t> decompress_ac18(std::span<const std::uint8_t> input, std::size_t expected_size);

}  // namespace quillmar
