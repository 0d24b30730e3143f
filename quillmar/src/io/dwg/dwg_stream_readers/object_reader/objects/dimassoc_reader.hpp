#pragma once
// Readers of DIMASSOC (a dimension tied to up to four chains of point references) and of the
// two persistent sub-entity managers.

#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/assoc_object.hpp"

namespace quillmar {

// The most point references one DIMASSOC holds over all its slots.
inline constexpr int kMaxDimAssocPointRefs = 6;

DimAssoc read_dimassoc(RecordStreams& streams);
AssocPointRef read_assoc_point_ref(RecordStreams& streams);
// "PERSUBENTMGR" (ACDBPERSSUBENTMANAGER).
PersSubentMgr read_pers_subent_manager(RecordStreams& streams);
// "ASSOCPERSSUBENTMANAGER".
AssocPersSubentManager read_assoc_pers_subent_manager(RecordStreams& streams);

}  // namespace quillmar
