#pragma once
// VP_ENT_HDR records (type 71): the link of a paper-space VIEWPORT entity into the table.

#include <string>

#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

struct VpEntityHeaderRecord {
  Handle handle = 0;
  std::string name;
  bool flag_64 = false;
  bool xref_index_256 = false;  // the xref index read was 256
  bool xref_dependent = false;
  bool on = false;
  Handle xref_block_handle = 0;
  Handle viewport_entity_handle = 0;
  Handle related_entry_handle = 0;
};

// The same layout in every version: the xref flags keep their pre-R2007 form here.
VpEntityHeaderRecord read_vp_entity_header_record(RecordStreams& streams);

}  // namespace quillmar
