#pragma once
// Readers of the associative action bodies and array parameters.

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/assoc_object.hpp"

namespace quillmar {

// Up to AC1024 a BL version and the body part; from AC1027 a BS version, a BL and the body
// handle. Then the kind's value and handles.
AssocAnnotationActionBody read_assoc_annotation_action_body(RecordStreams& streams, StreamReaderKind kind,
                                                            DwgVersion version, AnnotationBodyKind body_kind);
AssocSurfaceActionBody read_assoc_surface_action_body(RecordStreams& streams, DwgVersion version,
                                                      SurfaceBodyKind body_kind);
AssocArrayActionBody read_assoc_array_action_body(RecordStreams& streams, DwgVersion version);
AssocArrayModifyActionBody read_assoc_array_modify_action_body(RecordStreams& streams, DwgVersion version);
AssocArrayParameters read_assoc_array_parameters(RecordStreams& streams);
AssocViewRepActionBody read_assoc_view_rep_action_body(RecordStreams& streams);
AssocDimDependencyBody read_assoc_dim_dependency_body(RecordStreams& streams);

}  // namespace quillmar
