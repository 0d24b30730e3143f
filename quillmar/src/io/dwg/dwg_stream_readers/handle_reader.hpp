#pragma once
// The object map ("AcDb:Handles"): where each record of the objects section starts.
//
// The section is a run of blocks, each a big-endian 16-bit size (counting itself, not the
// CRC), pairs of deltas (unsigned MC handle, signed MC offset) that restart at 0 in every
// block, and a 2-byte CRC that is never checked.

#include <cstdint>
#include <span>

#include "io/dwg/dwg_stream_readers/object_map.hpp"

namespace quillmar {

// Blocks larger than this are not blocks of an object map: the map ends before them.
inline constexpr std::uint64_t kMaxObjectMapBlockBytes = 2048;

// Reads the map. Never fails: a block size outside 3..2048 or data too short for a block end
// the map with the entries read so far. A handle listed twice keeps the offset read last.
ObjectMap read_object_map(std::span<const std::uint8_t> data);

}  // namespace quillmar
