#pragma once
// Reader of MATERIAL objects (class "MATERIAL", code 141).

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/material.hpp"

namespace quillmar {

// Procedural sources nest at most this deep below a map (depths 0 to 8).
inline constexpr int kMaxMapSourceDepth = 8;

// Name, description, the colour and map channels and factors in record order; from R2007 three
// further factors and three further values. Handle, owner, reactors and extension dictionary
// are the dispatcher's.
Material read_material(RecordStreams& streams, StreamReaderKind kind);

// Blend factor, three settings bytes, the 16-value transform and the source byte, then a file
// name (source 1) or a procedural source (source 2).
MaterialMap read_material_map(RecordStreams& streams);

// A source at nesting depth `depth`: its type, then two colours (types 0 and 1) or a typed
// value (type 2). A list value (value type 6) is read only below the deepest level, and stops
// at the end of the record's data: a few damaged bytes must not claim thousands of children on
// each of eight levels.
ProceduralMapSource read_material_map_source(RecordStreams& streams, int depth);

}  // namespace quillmar
