#pragma once
// The LZ77 scheme of R2007 files (header data, system pages and data pages): literal runs are
// stored with a fixed byte shuffle and back-references come in four opcode classes.

#include <cstdint>
#include <span>

namespace quillmar {

// No source decodes to more than its own bytes (literal runs copy them) and this many bytes
// for each byte the matches are read from: the longest match gives 65791 bytes for five. A
// match read at the end of the compressed bytes may take up to four operand bytes after them.
inline constexpr std::size_t kAc21MaxExpansion = 13159;

// Decodes the `compressed_length` source bytes from `start` into `output`, from its first
// byte. The output is supplied zero-filled; bytes no literal or match writes keep their value.
// Decoding never reads outside `source` nor writes outside `output`: a run or match that
// crosses the end of the output is cut there, one that needs source bytes past its end stops
// the decoding. Returns the output length the opcodes described (which may exceed the output),
// so a caller can tell whether a page filled its declared size. Pure; safe to run on many
// pages at once.
std::size_t decompress_ac21_into(std::span<const std::uint8_t> source, std::size_t start, std::size_t compressed_length,
                          std::span<std::uint8_t> output);

// The same for outputs of any length: one shorter than 32 bytes is decoded through a 32-byte
// scratch buffer whose first bytes are then copied.
std::size_t decompress_ac21(std::span<const std::uint8_t> source, std::size_t start, std::size_t compressed_length,
                     std::span<std::uint8_t> output);

// Copies a literal run of 1 to 31 bytes from source[source_position] in the format's byte
// order, to output[output_position] and on; output bytes past the end are dropped. Returns
// false (and copies nothing) when the run is not wholly inside the source.
bool copy_ac21_literals(std::span<const std::uint8_t> source, std::size_t source_position,
                        std::span<std::uint8_t> output, std::size_t output_position, std::size_t count);

}  // namespace quillmar
