#pragma once
// Opening a DWG file's container: the version tag, the layout's file header and, for the paged
// layouts, the page map and the section map. What it returns is all `read_section_data` needs.

#include "document/dwg_error.hpp"
#include "io/dwg/file_header.hpp"

namespace quillmar {

struct DwgReader;

// Reads the container of `reader.data`. Progress lines are Info notifications in the reader's
// collector; they stay there when the opening fails. Any failure ends the opening with its
// error (no partial container); strict and failsafe reads open alike, and the caller decides
// what a failure means for the read.
DwgResult<FileHeader> open_container(DwgReader& reader);

}  // namespace quillmar
