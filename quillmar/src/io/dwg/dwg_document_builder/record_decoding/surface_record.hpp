#pragma once
// The seven surface classes (class codes 0xFFF5 to 0xFFFB): the modeler part as for REGION, then
// a few header values and the data of the surface kind, read here and built into one `Surface`.

#include <cstdint>

#include "document/dwg_version.hpp"
#include "entities/modeler_geometry.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/entity_dispatch.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// 0 SURFACE, 1 PLANESURFACE, ... 6 NURBSURFACE, from the class code.
constexpr int surface_kind_index(std::uint16_t type_code) { return 6 - static_cast<std::uint16_t>(type_code + 11); }

// The header values and the kind data after a surface record's modeler part.
SurfaceClassData read_surface_class_data(RecordStreams& streams, int kind_index, StreamReaderKind kind,
                                         DwgVersion version);

void decode_surface_record(EntityDispatchInput& input);

}  // namespace quillmar
