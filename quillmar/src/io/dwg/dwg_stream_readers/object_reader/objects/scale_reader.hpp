#pragma once
// Reader of SCALE objects (class "SCALE", code 126): the annotation scales.

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/scale.hpp"

namespace quillmar {

// A BS (dropped), name, paper units, drawing units and the unit-scale flag as stored, which
// replaces the one the units would give.
Scale read_scale(RecordStreams& streams);

}  // namespace quillmar
