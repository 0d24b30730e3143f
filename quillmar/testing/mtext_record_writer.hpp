#pragma once
// Test-only writer of the MTEXT values of a record (and of the multi-line part of attributes).

#include <cstdint>
#include <optional>

#include "bit_writer.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/mtext_reader.hpp"

namespace testing_support {

// The MTEXT values as `w`'s version stores them, from the insertion point on: the rectangle
// height from R2007, the background from R2004, the annotation and column part in R2018 (an
// annotative text writes bit 0 and nothing more). `column_count` replaces the count written.
void write_mtext(BitWriter& w, const quillmar::MTextData& d, std::optional<std::int32_t> column_count = std::nullopt);

// The parts after the line spacing, shared with the attribute's multi-line part: background flags
// and values, then (R2018) the annotation bit and the columns.
void write_mtext_tail(BitWriter& w, const quillmar::MTextData& d, bool background_for_flag_0x10,
                      std::optional<std::int32_t> column_count = std::nullopt);

}  // namespace testing_support
