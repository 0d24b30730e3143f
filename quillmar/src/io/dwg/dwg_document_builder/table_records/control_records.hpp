#pragma once
// The two table control objects that carry data the builder uses: BLOCK_CONTROL (the model
// and paper space block records) and VP_ENT_HDR_CTRL (its entry list). The other control
// objects only register their handle.

#include <vector>

#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

// Entry lists of BLOCK_CONTROL are cut to this many handles.
inline constexpr std::int32_t kMaxBlockControlEntries = 100000;

struct BlockControlRecord {
  std::vector<Handle> entry_handles;  // in file order
  Handle model_space_handle = 0;
  Handle paper_space_handle = 0;
};

struct VpEntityHeaderControlRecord {
  std::vector<Handle> entry_handles;
};

// Type 48: BL count (0 or less: none; cut to 100000), that many H, then the model-space and
// paper-space block record handles.
BlockControlRecord read_block_control(RecordStreams& streams);

// Type 70: BS count taken as signed (0 or less: none), that many H.
VpEntityHeaderControlRecord read_vp_entity_header_control(RecordStreams& streams);

}  // namespace quillmar
