#pragma once
// Test-only writers of the text values of TEXT, ATTRIB, ATTDEF and MTEXT records.

#include <cstdint>
#include <optional>

#include "bit_writer.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/mtext_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/text_reader.hpp"

namespace testing_support {

// A text body with every value away from its default: value "Sample 42", insertion point
// (1.5, 2.5, 5), alignment point (3.5, 2.5, 5), normal (0.6, 0, 0.8), thickness 0.25, oblique
// angle 0.1, rotation 0.7, height 2.5, width factor 0.8, generation flags 2, horizontal alignment
// 1, vertical alignment 3, style handle 0x12.
quillmar::TextData sample_text_data();

// The text body in the version's form (the elevation is the insertion point's z); from R2000
// `flags` leaves out the values it marks.
void write_text_data(BitWriter& w, const quillmar::TextData& d, std::uint8_t flags = 0);

// The MTEXT values as `w`'s version stores them, from the insertion point on: the rectangle
// height from R2007, the background from R2004, the annotation and column part in R2018 (an
// annotative text writes bit 0 and nothing more). `column_count` replaces the count written.
void write_mtext(BitWriter& w, const quillmar::MTextData& d, std::optional<std::int32_t> column_count = std::nullopt);

// The parts after the line spacing, shared with the attribute's multi-line part: background flags
// and values, then (R2018) the annotation bit and the columns.
void write_mtext_tail(BitWriter& w, const quillmar::MTextData& d, bool background_for_flag_0x10,
                      std::optional<std::int32_t> column_count = std::nullopt);

// The multi-line part of an R2018 attribute: the embedded text's own common data (values the
// readers drop), then the MTEXT values in their latest form.
void write_embedded_mtext(BitWriter& w, const quillmar::MTextData& d);

}  // namespace testing_support
