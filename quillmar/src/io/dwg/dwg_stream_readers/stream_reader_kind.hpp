#pragma once
// The bit-stream generation of a drawing: which record layout and data-code forms its
// version uses.

#include <cstdint>
#include <string_view>

#include "document/dwg_error.hpp"
#include "document/dwg_version.hpp"

namespace quillmar {

enum class StreamReaderKind : std::uint8_t {
  AC12 = 0,  // AC1012, AC1014 (R13, R14)
  AC15 = 1,  // AC1015 (R2000)
  AC18 = 2,  // AC1018 (R2004)
  AC21 = 3,  // AC1021 (R2007)
  AC24 = 4,  // AC1024 to AC1032 (R2010 and later)
};

// The generation of a version code; Unknown (and any code outside 1..8) is refused with
// UnsupportedVersion "Unknown".
DwgResult<StreamReaderKind> stream_reader_kind_for_version(DwgVersion version);

// "AC12", "AC15", "AC18", "AC21", "AC24".
std::string_view stream_reader_kind_name(StreamReaderKind kind);

}  // namespace quillmar
