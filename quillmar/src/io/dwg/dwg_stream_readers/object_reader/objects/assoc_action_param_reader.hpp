#pragma once
// Readers of the associative action parameters: the plain, single-dependency and compound parts
// and the fields each parameter name adds.

#include <cstdint>

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/assoc_object.hpp"

namespace quillmar {

// BS version, from AC1027 a BL, the name.
AssocParamPart read_assoc_action_param_common(RecordStreams& streams, DwgVersion version);
AssocSingleDependencyParam read_assoc_single_dependency_param(RecordStreams& streams, DwgVersion version);
AssocCompoundParam read_assoc_compound_param(RecordStreams& streams, DwgVersion version, bool is_point_ref);

// 11, 17, 19, 23, 42, 27 give 1..6; any other code 0.
std::uint8_t edge_curve_kind(std::int32_t code);

AssocEdgeActionParam read_assoc_edge_action_param(RecordStreams& streams, DwgVersion version);
AssocAsmBodyActionParam read_assoc_asm_body_action_param(RecordStreams& streams, StreamReaderKind kind,
                                                         DwgVersion version);
AssocViewRepHatchManager read_assoc_view_rep_hatch_manager(RecordStreams& streams, DwgVersion version);

}  // namespace quillmar
