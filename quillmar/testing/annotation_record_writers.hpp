#pragma once
// Test-only writers of DIMENSION, LEADER and TOLERANCE records, the mirror of their readers.

#include <cstdint>
#include <optional>

#include "bit_writer.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/dimension_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/leader_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/tolerance_reader.hpp"

namespace testing_support {

// A common dimension part with every value away from its default: version 1, normal
// (0.6, 0, 0.8), text midpoint (10, 20) at elevation 3, flags 0x81, user text "<> mm", text
// rotation 0.25, horizontal direction 0.5, insertion scale (2, 2, 1), insertion rotation 0.75,
// attachment 7, line spacing style 2 and factor 1.5, measurement 12.5, the three R2007 bits set,
// clone insertion point (4, 5), style handle 0x30 and block handle 0x2A.
quillmar::DimensionData sample_dimension_data();
// What a record of `w`'s version keeps of it: the parts it does not store at their defaults.
quillmar::DimensionData as_stored(quillmar::DimensionData d, quillmar::DwgVersion version);

// The common part in the version's form.
void write_dimension_data(BitWriter& w, const quillmar::DimensionData& d);
// The kind's own fields in the record's order (the linear kind's two rotations the record's way
// round).
void write_dimension_kind(BitWriter& w, const quillmar::DimensionKindData& kind);

// A leader record with every value away from its default: leading bit set, annotation type 2,
// path type 1, points (1, 2, 0), (3, 4, 0), (5, 4, 0.5), origin (9, 9, 0), normal (0, 0, 1), x
// direction (0, 1, 0), block offset (0.5, 0.25, 0), end-point projection (0, -0.09, 0), gap
// 0.09, annotation box 0.18 by 0.82, hook line and arrowhead bits set, arrowhead type 9 (bit 3
// set) of size 0.25, the 16-bit values 3 and 256, tail bits 1, 0, 1, 1, annotation 0x731, style
// handle 0x30.
quillmar::LeaderRecord sample_leader_record();

// The LEADER values the version stores, from the first bit on; `point_count` replaces the count
// written.
void write_leader(BitWriter& w, const quillmar::LeaderRecord& r, std::optional<std::int32_t> point_count = std::nullopt);

// A tolerance record away from the defaults: 16-bit value 7, height 2.5, gap 0.625, insertion
// point (9682.5, 2086.25, 0), x direction (0, 1, 0), normal (0, 0, -1), a frame text of two
// lines, style handle 0x30.
quillmar::ToleranceRecord sample_tolerance_record();

// The TOLERANCE values the version stores.
void write_tolerance(BitWriter& w, const quillmar::ToleranceRecord& r);

}  // namespace testing_support
